/*
 * Maps stored values to the words shown for them: fixed tables for statuses and list names, a
 * prefix cut for addresses, and ICU for language names. Apart from listTone(), which answers none
 * for an unknown name, the functions hand back their input when they have nothing better.
 */
#include "displaytexts.h"

#include "icuhelpers.h"

#include <QHash>

#include <unicode/locid.h>

namespace mavix {

QString statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("saved"), QStringLiteral("Waiting to be read")},
        {QStringLiteral("reading"), QStringLiteral("Reading\u2026")},
        {QStringLiteral("enriching"), QStringLiteral("Summarising\u2026")},
        {QStringLiteral("read"), QStringLiteral("Read")},
        {QStringLiteral("enriched"), QStringLiteral("Filed")},
        {QStringLiteral("partial"), QStringLiteral("Partly read")},
        {QStringLiteral("failed"), QStringLiteral("Couldn't be read")},
        {QStringLiteral("dead"), QStringLiteral("Dead link")},
        {QStringLiteral("adult"), QStringLiteral("Hidden (metadata only)")},
    };
    // The lookup is case-sensitive, and a status without an entry is shown as it came.
    return labels.value(status, status);
}

std::optional<QString> listTone(const QString &name)
{
    static const QHash<QString, QString> tones = {
        {QStringLiteral("to buy"), QStringLiteral("buy")},
        {QStringLiteral("to read"), QStringLiteral("read")},
        {QStringLiteral("to watch"), QStringLiteral("watch")},
        {QStringLiteral("to play"), QStringLiteral("watch")},
        {QStringLiteral("to try"), QStringLiteral("try")},
        {QStringLiteral("to use"), QStringLiteral("try")},
        {QStringLiteral("to learn"), QStringLiteral("learn")},
        {QStringLiteral("reference"), QStringLiteral("ref")},
    };
    // Only the name is lowercased, so keys in the table must be lower case to be found: "To Play"
    // gives "watch".
    const auto found = tones.constFind(name.toLower());
    if (found == tones.constEnd())
        return std::nullopt;
    return *found;
}

QString withoutScheme(const QString &address)
{
    for (QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (address.startsWith(scheme))
            return address.mid(scheme.size());
    }
    return address;
}

QString languageName(const QString &tag, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray bytes = tag.toUtf8();
    const icu::Locale language = icu::Locale::forLanguageTag(
        icu::StringPiece(bytes.constData(), int32_t(bytes.size())), status);
    // A tag can parse and still name no language, as "und" does; it is then shown as is.
    if (U_FAILURE(status) || language.isBogus() || qstrlen(language.getLanguage()) == 0)
        return tag;
    const icu::Locale shownIn(locale.name().toUtf8().constData());
    icu::UnicodeString languageOnly;
    // The language is tested alone because a full name can hide an unknown code: a region would be
    // added to it, and the result would no longer equal the bare code.
    language.getDisplayLanguage(shownIn, languageOnly);
    // ICU names a language it does not know by its code.
    if (icuhelpers::fromUnicode(languageOnly) == QLatin1String(language.getLanguage()))
        return tag;
    icu::UnicodeString name;
    // Unlike the name tested above, this one includes the region, as in "English (United Kingdom)"
    // for "en-GB".
    language.getDisplayName(shownIn, name);
    return icuhelpers::fromUnicode(name);
}

} // namespace mavix
