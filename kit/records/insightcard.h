#pragma once

#include "records/jsonreader.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace mavix {

// The small value records that the insights answers use everywhere: an item shown as a card,
// and named counts. Field order is wire order; decode(value, path) follows the insights field
// rules (InsightsReader) and throws DecodingError only for a missing or bad required field or a
// value that is no object.

// One library item shown as a card. Wire keys are short: "t" is the title, "g" the gist.
struct InsightCard
{
    static constexpr const char *typeName = "InsightCard";

    QString id; // "id", required
    QString title; // "t", required
    std::optional<QString> gist; // "g"
    std::optional<QString> site; // "s"
    std::optional<QString> icon; // "ic"
    std::optional<QString> image; // "im"
    std::optional<QString> kind; // "k"
    std::optional<QString> at; // "at", a time-stamp text
    std::optional<qint64> dead; // "dead", dead-link marker

    // Only the marker 1 means the link no longer loads.
    bool isDead() const { return dead == 1; }

    static InsightCard decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const InsightCard &, const InsightCard &) = default;
};

// A name with a count.
struct NameCount
{
    static constexpr const char *typeName = "NameCount";

    QString name; // "name", required
    qint64 n = 0; // "n"

    static NameCount decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const NameCount &, const NameCount &) = default;
};

// A topic with its id, name and count.
struct TopicCount
{
    static constexpr const char *typeName = "TopicCount";

    QString id; // "id", required
    QString name; // "name", required
    qint64 n = 0; // "n"

    static TopicCount decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const TopicCount &, const TopicCount &) = default;
};

// A year with a count.
struct YearN
{
    static constexpr const char *typeName = "YearN";

    QString y; // "y", required
    qint64 n = 0; // "n"

    static YearN decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const YearN &, const YearN &) = default;
};

// One tab of named entities, built locally (InsightsMain::entityTabs); never decoded.
struct EntityTab
{
    QString key;
    QString title;
    QList<NameCount> items;

    const QString &id() const { return key; }
    friend bool operator==(const EntityTab &, const EntityTab &) = default;
};

// The shape shared by NameCount, YearN and two records of the main insights: a required text
// followed by a tolerant count, under the given wire keys.
struct TextAndCount
{
    QString text;
    qint64 n = 0;

    static TextAndCount decode(const QJsonValue &value, const QString &path, QStringView textKey,
                               QStringView countKey);
    static QJsonObject toJson(QStringView textKey, const QString &text, QStringView countKey,
                              qint64 n);
};

} // namespace mavix
