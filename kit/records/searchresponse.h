#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mavix {

// The tier a full-search result is ranked in.
enum class SearchTier { match, partial };

// "match" and "partial" exactly; none for any other text.
std::optional<SearchTier> searchTierFromRaw(QStringView raw);
QString rawValue(SearchTier tier);

// One result of a full search.
struct SearchResult
{
    QString id;
    std::optional<QString> icon;
    std::optional<QString> title;
    std::optional<QString> url;
    std::optional<QString> site;
    std::optional<QString> gist;
    std::optional<QString> pageType;
    QStringList tags;
    SearchTier tier = SearchTier::match;

    static SearchResult decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    bool operator==(const SearchResult &) const = default;
};

// The answer of a full search (GET /api/search). Strict: one malformed result or word fails
// the whole answer.
struct SearchResponse
{
    // One word of the query with the service's count for it.
    struct WordCount
    {
        QString word;
        qint64 n = 0;

        static WordCount decode(const QJsonValue &value, const QString &path = {});
        QJsonObject toJson() const;
        bool operator==(const WordCount &) const = default;
    };

    QString searchId; // reported back with the activity of a picked result
    QString mode;
    QList<SearchResult> results;
    bool noMatch = false;
    QList<WordCount> words;

    static SearchResponse decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
};

size_t qHash(const SearchResult &result, size_t seed = 0);
size_t qHash(const SearchResponse::WordCount &word, size_t seed = 0);

} // namespace mavix
