#pragma once

// Internal to the kit's sources: conversions between Qt and ICU values. Not for other headers,
// so that ICU stays a private dependency of MavixKit.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace mavix::icuhelpers {

inline icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

inline QString fromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// ICU knows the zone ids of the tz database that QTimeZone uses. A zone ICU does not know
// (an offset-only zone such as "UTC+02:00") becomes a fixed zone with the same standard offset.
inline std::unique_ptr<icu::TimeZone> makeTimeZone(const QTimeZone &zone)
{
    const QString id = QString::fromUtf8(zone.id());
    std::unique_ptr<icu::TimeZone> icuZone(icu::TimeZone::createTimeZone(toUnicode(id)));
    if (*icuZone == icu::TimeZone::getUnknown()) {
        const int offsetSeconds
            = zone.isValid() ? zone.standardTimeOffset(QDateTime::currentDateTimeUtc()) : 0;
        icuZone = std::make_unique<icu::SimpleTimeZone>(offsetSeconds * 1000, toUnicode(id));
    }
    return icuZone;
}

inline UDate toUDate(const QDateTime &instant)
{
    return static_cast<UDate>(instant.toMSecsSinceEpoch());
}

} // namespace mavix::icuhelpers
