/*
 * Turns an instant into display text with ICU formatters that are shared through one process-wide
 * hash. A call to format() builds a key from the form, the text and the calendar, then finds or
 * makes the formatter under the store's mutex and formats once that lock is released. A skeleton
 * first passes through ICU's pattern generator for the locale, while a fixed pattern is used as
 * given. An ICU failure on the way travels up as a null formatter and ends as the empty text.
 */
#include "dateformattercache.h"

#include "icuhelpers.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <memory>

namespace mavix {

namespace {

using FormatterPtr = std::shared_ptr<const icu::SimpleDateFormat>;

struct Store
{
    QMutex lock;
    QHash<QString, FormatterPtr> formatters;
};

Store &store()
{
    static Store instance;
    return instance;
}

icu::Locale icuLocale(const Calendar &calendar)
{
    // ICU reads what follows "@" as keywords, so the calendar system travels inside the locale and
    // reaches both the pattern generator and the formatter.
    const QString id = DateFormatterCache::icuLocaleID(calendar.effectiveLocale())
        + QLatin1String("@calendar=") + calendar.identifier;
    return icu::Locale(id.toUtf8().constData());
}

QString storeKey(DateFormatterCache::Form form, const QString &text, const Calendar &calendar)
{
    // Whatever makeFormatter() depends on has to be part of the key, or a call would get a
    // formatter made for another zone or locale. The prefix keeps the skeleton "dMMM" apart from
    // the pattern "dMMM".
    const QLatin1Char bar('|');
    return (form == DateFormatterCache::Form::Skeleton ? QLatin1String("skeleton:")
                                                       : QLatin1String("pattern:"))
        + text + bar + calendar.identifier + bar + QString::fromUtf8(calendar.timeZone.id()) + bar
        + DateFormatterCache::icuLocaleID(calendar.effectiveLocale());
}

std::optional<icu::UnicodeString> bestPattern(const QString &skeleton, const icu::Locale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return std::nullopt;
    icu::UnicodeString pattern = generator->getBestPattern(icuhelpers::toUnicode(skeleton), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return pattern;
}

FormatterPtr makeFormatter(DateFormatterCache::Form form, const QString &text,
                           const Calendar &calendar)
{
    const icu::Locale locale = icuLocale(calendar);
    std::optional<icu::UnicodeString> pattern = form == DateFormatterCache::Form::Skeleton
        ? bestPattern(text, locale)
        : std::optional(icuhelpers::toUnicode(text));
    if (!pattern)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_shared<icu::SimpleDateFormat>(*pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    // adoptTimeZone() takes ownership, hence the release(). It changes the formatter, so it has to
    // happen before the formatter is shared as const.
    formatter->adoptTimeZone(icuhelpers::makeTimeZone(calendar.timeZone).release());
    return formatter;
}

// Looks the formatter up, making it on a miss. Making happens under the lock too, so two
// threads never build the same formatter twice.
FormatterPtr formatterFor(DateFormatterCache::Form form, const QString &text,
                          const Calendar &calendar)
{
    const QString key = storeKey(form, text, calendar);
    Store &s = store();
    QMutexLocker locker(&s.lock);
    auto found = s.formatters.constFind(key);
    if (found != s.formatters.constEnd())
        return *found;
    FormatterPtr made = makeFormatter(form, text, calendar);
    // A failure is not stored, so the next call with the same key tries again.
    if (made)
        s.formatters.insert(key, made);
    return made;
}

} // namespace

QString DateFormatterCache::format(Form form, const QString &text, const Calendar &calendar,
                                   const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    const FormatterPtr formatter = formatterFor(form, text, calendar);
    if (!formatter)
        return {};
    // ICU's const formatting works on a copy of the formatter's calendar, so concurrent
    // calls on one shared formatter are safe.
    icu::UnicodeString result;
    formatter->format(icuhelpers::toUDate(instant), result);
    return icuhelpers::fromUnicode(result);
}

QString DateFormatterCache::icuLocaleID(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("en_US_POSIX");
    // ICU expects language, script, territory in this order, as in "zh_Hant_TW"; a part that Qt
    // reports as "any" is left out.
    QString id = QLocale::languageToCode(locale.language());
    if (locale.script() != QLocale::AnyScript)
        id += QLatin1Char('_') + QLocale::scriptToCode(locale.script());
    if (locale.territory() != QLocale::AnyTerritory)
        id += QLatin1Char('_') + QLocale::territoryToCode(locale.territory());
    return id;
}

} // namespace mavix
