/*
 * Builds the JSON body of a save and keeps its meta within the byte limit. body() asks
 * trimmedMeta() for the entries to send; that computes the JSON size from per-entry measures
 * instead of serialising the whole map on each pass. Sizes are in bytes with escaped slashes,
 * while cuts are made in user-perceived characters so that none is split.
 */
#include "saverequest.h"

#include "core/graphemes.h"
#include "core/mavixconfig.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace mavix {

namespace {

// The bytes of one JSON string, quotes included, with "/" escaped as "\/".
qsizetype jsonStringSize(const QString &text)
{
    // A QJsonDocument holds an array or an object, so the string is wrapped in an array and the
    // two brackets are subtracted. For a/b the array takes 7 bytes, and 7 - 2 + 1 slash gives 6.
    const QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    return array.size() - 2 + array.count('/');
}

// One meta entry while trimming, with its measures kept so each pass stays cheap.
struct MetaEntry
{
    QString key;
    QString value;
    qsizetype keySize = 0;
    qsizetype valueSize = 0;
    qsizetype length = 0; // user-perceived characters of value

    void setValue(const QString &newValue)
    {
        value = newValue;
        valueSize = jsonStringSize(value);
        length = graphemeCount(value);
    }
};

// For the two entries shown below: 2 braces and 1 comma, then 3 + 1 + 3 and 4 + 1 + 4, which makes
// 19 bytes.
qsizetype totalSize(const QList<MetaEntry> &entries)
{
    // {"k":"v","k2":"v2"}: braces, a colon per entry and a comma between entries.
    qsizetype size = 2 + qMax<qsizetype>(0, entries.size() - 1);
    for (const MetaEntry &entry : entries)
        size += entry.keySize + 1 + entry.valueSize;
    return size;
}

void insertIfFilled(QJsonObject &body, const QString &key, const std::optional<QString> &value)
{
    // An empty text is treated like a missing one: the key is left out.
    if (value && !value->isEmpty())
        body.insert(key, *value);
}

} // namespace

qsizetype metaJsonSize(const QMap<QString, QString> &meta)
{
    QJsonObject object;
    for (auto it = meta.cbegin(); it != meta.cend(); ++it)
        object.insert(it.key(), it.value());
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // Qt writes "/" unescaped, so each slash adds the one byte its backslash would take.
    return json.size() + json.count('/');
}

QMap<QString, QString> SaveRequest::trimmedMeta() const
{
    QList<MetaEntry> entries;
    for (auto it = meta.cbegin(); it != meta.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        // Keys are never cut, so their size is measured once; setValue() measures the value again
        // after each cut.
        MetaEntry entry {it.key(), {}, jsonStringSize(it.key())};
        entry.setValue(it.value());
        entries.append(entry);
    }

    // Every pass shortens or removes one entry, so the loop ends, at the latest with no entries
    // left.
    for (qsizetype size = totalSize(entries); size > maxMetaBytes && !entries.isEmpty();
         size = totalSize(entries)) {
        qsizetype longest = 0;
        // The strict comparison lets the first entry in key order win a tie.
        for (qsizetype i = 1; i < entries.size(); ++i) {
            if (entries[i].length > entries[longest].length)
                longest = i;
        }
        // Bytes over the limit, taken off as characters: multi-byte text may need more passes.
        const qsizetype excess = size - maxMetaBytes;
        MetaEntry &entry = entries[longest];
        // At 4100 bytes the excess is 4: a longest value of 1000 plain letters is cut to 996, and
        // one of 4 characters or fewer is dropped with its key. An entry is therefore never left
        // with an empty value.
        if (excess < entry.length)
            entry.setValue(leftGraphemes(entry.value, entry.length - excess));
        else
            entries.removeAt(longest);
    }

    QMap<QString, QString> trimmed;
    for (const MetaEntry &entry : entries)
        trimmed.insert(entry.key, entry.value);
    return trimmed;
}

QJsonObject SaveRequest::body() const
{
    QJsonObject body;
    // Source and context are sent even when empty, unlike the optional texts below.
    body.insert(QStringLiteral("source"), source);
    body.insert(QStringLiteral("context"), leftGraphemes(context, maxContextLength));
    insertIfFilled(body, QStringLiteral("url"), url);
    insertIfFilled(body, QStringLiteral("text"), text);
    insertIfFilled(body, QStringLiteral("note"), note);
    insertIfFilled(body, QStringLiteral("title"), title);
    insertIfFilled(body, QStringLiteral("description"), description);
    insertIfFilled(body, QStringLiteral("selected_text"), selectedText);

    const QMap<QString, QString> sentMeta = trimmedMeta();
    if (!sentMeta.isEmpty()) {
        QJsonObject metaObject;
        for (auto it = sentMeta.cbegin(); it != sentMeta.cend(); ++it)
            metaObject.insert(it.key(), it.value());
        body.insert(QStringLiteral("meta"), metaObject);
    }
    if (surface)
        body.insert(QStringLiteral("surface"), rawValue(*surface));

    // The client takes one of two shapes. A known client is a plain value with a separate
    // "client_version", which falls back to the configured version; clientName is then ignored.
    // Otherwise "client" is an object made from whichever of name and version is set, with no
    // fallback.
    if (client) {
        body.insert(QStringLiteral("client"), rawValue(*client));
        if (const std::optional<QString> version
            = clientVersion ? clientVersion : MavixConfig::clientVersion())
            body.insert(QStringLiteral("client_version"), *version);
    } else if (clientName || clientVersion) {
        QJsonObject clientObject;
        if (clientName)
            clientObject.insert(QStringLiteral("name"), *clientName);
        if (clientVersion)
            clientObject.insert(QStringLiteral("version"), *clientVersion);
        body.insert(QStringLiteral("client"), clientObject);
    }
    return body;
}

} // namespace mavix
