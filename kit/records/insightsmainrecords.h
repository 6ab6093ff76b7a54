/*
 * Plain value records for the parts of the main insights: a static decode builds each one from a
 * JSON value, toJson writes it back, and equality compares field by field. Records with a typeName
 * can be elements of InsightsReader's lossy lists, where a bad element is dropped and the rest
 * stay; the others lack the name those lists need. Counts default to 0 and texts to empty, so
 * among single fields that are not required only a std::optional one can show that it was absent.
 * Nothing here checks that fields agree with each other.
 */
#pragma once

#include "records/insightcard.h"

#include <QMap>

namespace mavix {

// The records nested in the main insights, reached as InsightsMain::Totals and so on. Field
// order is wire order. Records without required fields (Totals, Span, Gap, Depth, Messages)
// fail only when their value is no object; a default-constructed one is the record that stands
// in for a missing or malformed block.
namespace InsightsMainRecords {

struct Totals
{
    // A count the service left out reads as 0 and cannot be told from a true zero.
    qint64 items = 0;
    qint64 active = 0;
    qint64 archived = 0;
    qint64 dead = 0;
    qint64 sites = 0;
    qint64 topics = 0;
    qint64 approxDates = 0;
    qint64 read = 0;

    // path is the place of value in the answer and names it in errors and issues; it stays empty
    // for a value decoded on its own.
    static Totals decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const Totals &, const Totals &) = default;
};

struct YearSummary
{
    // InsightsReader::lossyElements reads this name through QString::fromLatin1 to report a
    // dropped element, so a record used in a lossy list does not compile without it.
    static constexpr const char *typeName = "YearSummary";

    QString y; // required
    qint64 n = 0;
    qint64 dead = 0;
    QMap<QString, qint64> kinds; // decoded whole; equal whatever the order the entries came in

    static YearSummary decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const YearSummary &, const YearSummary &) = default;
};

struct MonthCount
{
    static constexpr const char *typeName = "MonthCount";

    // With a fixed width and the year first, plain text order is also date order: "2023-09" sorts
    // before "2023-10".
    QString m; // required, "YYYY-MM"
    qint64 n = 0;

    static MonthCount decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const MonthCount &, const MonthCount &) = default;
};

// The longest streak.
struct Span
{
    // Zero with both ends empty is the default state; the record does not tie len to from and to.
    qint64 len = 0;
    QString from;
    QString to;

    static Span decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const Span &, const Span &) = default;
};

// The longest gap.
struct Gap
{
    qint64 days = 0;
    QString from;
    QString to;

    static Gap decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const Gap &, const Gap &) = default;
};

struct About
{
    QString topic; // required
    qint64 n = 0;

    static About decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const About &, const About &) = default;
};

struct Busiest
{
    static constexpr const char *typeName = "Busiest";

    QString d; // required
    qint64 n = 0;
    // Empty when there is no topic to name, which stays distinct from an About with n at 0.
    std::optional<About> about;

    static Busiest decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const Busiest &, const Busiest &) = default;
};

struct Area
{
    static constexpr const char *typeName = "Area";

    QString id; // required
    QString name; // required
    qint64 n = 0;
    // Order counts in comparisons: the same kids in another order make two areas unequal, unlike
    // the entries of a QMap.
    QList<TopicCount> kids;

    static Area decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const Area &, const Area &) = default;
};

struct Trend
{
    static constexpr const char *typeName = "Trend";

    QString id; // required
    QString name; // required
    // Both counts are kept raw, with no difference or ratio stored. prev12 may be 0, so a caller
    // that divides by it must check first.
    qint64 last12 = 0;
    qint64 prev12 = 0;

    static Trend decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const Trend &, const Trend &) = default;
};

struct Newcomer
{
    static constexpr const char *typeName = "Newcomer";

    QString id; // required
    QString name; // required
    qint64 n = 0;
    QString first;

    static Newcomer decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const Newcomer &, const Newcomer &) = default;
};

struct Quiet
{
    static constexpr const char *typeName = "Quiet";

    QString id; // required
    QString name; // required
    qint64 n = 0;
    QString last;

    static Quiet decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const Quiet &, const Quiet &) = default;
};

struct IntentCount
{
    static constexpr const char *typeName = "IntentCount";

    QString name; // required
    qint64 n = 0;
    // Held apart from n, with nothing enforcing that it is the smaller of the two.
    qint64 waiting = 0;

    static IntentCount decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const IntentCount &, const IntentCount &) = default;
};

// Reading depth.
struct Depth
{
    qint64 readingMinutes = 0;
    qint64 unreadArticles = 0;
    qint64 longReads = 0;
    qint64 videoMinutes = 0;
    qint64 videos = 0;
    // Stored by value, so InsightCard must be a complete type here, and the defaulted comparison
    // needs it to be comparable too.
    std::optional<InsightCard> longest;

    static Depth decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const Depth &, const Depth &) = default;
};

struct SiteCount
{
    static constexpr const char *typeName = "SiteCount";

    QString name; // required
    qint64 n = 0;
    // ic and since are optional instead of defaulting to empty text, so an absent value stays
    // distinct from an empty one.
    std::optional<QString> ic;
    std::optional<QString> since;

    static SiteCount decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const SiteCount &, const SiteCount &) = default;
};

// Links that arrived through message chats. selfNotes travels under the wire key "self".
struct Messages
{
    qint64 items = 0;
    qint64 sent = 0;
    qint64 received = 0;
    qint64 selfNotes = 0;
    QList<NameCount> senders;
    QList<NameCount> sentTo;
    QList<NameCount> chats;

    static Messages decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const Messages &, const Messages &) = default;
};

} // namespace InsightsMainRecords

} // namespace mavix
