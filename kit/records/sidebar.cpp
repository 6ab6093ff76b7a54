/*
 * Turns the sidebar answer into records and back, and hashes the records. Sidebar::decode reads
 * the top object and hands the nested values to the decode of their own type, which wraps its
 * value and path in a JsonReader of its own. Topics and import folders are trees, so their
 * decoding, writing, hashing and comparison descend through the children. The key strings in a
 * decode and its toJson have to stay the same, or a written record no longer reads back.
 */
#include "sidebar.h"

#include "records/jsonreader.h"
#include "records/jsonwriting.h"
#include "records/recordhash.h"

namespace mavix {

SidebarCounts SidebarCounts::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    SidebarCounts counts;
    counts.everything = json.integer(u"everything");
    counts.recent = json.integer(u"recent");
    counts.viewed = json.integer(u"viewed");
    counts.archived = json.integer(u"archived");
    counts.hidden = json.integer(u"hidden");
    counts.trash = json.integer(u"trash");
    return counts;
}

QJsonObject SidebarCounts::toJson() const
{
    return {{QLatin1String("everything"), everything}, {QLatin1String("recent"), recent},
            {QLatin1String("viewed"), viewed},         {QLatin1String("archived"), archived},
            {QLatin1String("hidden"), hidden},         {QLatin1String("trash"), trash}};
}

SidebarList SidebarList::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    SidebarList list;
    list.id = json.string(u"id");
    list.name = json.string(u"name");
    list.count = json.integer(u"count");
    return list;
}

QJsonObject SidebarList::toJson() const
{
    return {
        {QLatin1String("id"), id}, {QLatin1String("name"), name}, {QLatin1String("count"), count}};
}

SidebarTopic SidebarTopic::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    SidebarTopic topic;
    topic.id = json.string(u"id");
    topic.name = json.string(u"name");
    topic.count = json.integer(u"count");
    // Passes this same function as the element decoder, so the tree is read depth first and the
    // recursion ends at a node with no children. This is the required list form, not optionalList,
    // so a leaf carries an empty array.
    topic.children = json.list(u"children", &SidebarTopic::decode);
    return topic;
}

QJsonObject SidebarTopic::toJson() const
{
    // Children are written even when empty, because decode reads that key as required.
    return {{QLatin1String("id"), id},
            {QLatin1String("name"), name},
            {QLatin1String("count"), count},
            {QLatin1String("children"), toJsonArray(children)}};
}

SidebarSite SidebarSite::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    SidebarSite site;
    site.siteKey = json.string(u"site_key");
    site.count = json.integer(u"count");
    return site;
}

QJsonObject SidebarSite::toJson() const
{
    return {{QLatin1String("site_key"), siteKey}, {QLatin1String("count"), count}};
}

ImportFolderNode ImportFolderNode::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    ImportFolderNode node;
    // node.path is the folder's own path taken from the JSON, while the parameter path says where
    // this value stands in the answer.
    node.path = json.string(u"path");
    node.name = json.string(u"name");
    node.count = json.integer(u"count");
    node.children = json.list(u"children", &ImportFolderNode::decode);
    return node;
}

QJsonObject ImportFolderNode::toJson() const
{
    return {{QLatin1String("path"), path},
            {QLatin1String("name"), name},
            {QLatin1String("count"), count},
            {QLatin1String("children"), toJsonArray(children)}};
}

SidebarImport SidebarImport::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    SidebarImport import;
    import.id = json.string(u"id");
    import.source = json.string(u"source");
    import.kind = json.optionalString(u"kind");
    import.status = json.string(u"status");
    import.createdAt = json.string(u"created_at");
    import.total = json.integer(u"total");
    import.read = json.integer(u"read");
    import.filed = json.integer(u"filed");
    import.label = json.string(u"label");
    import.folders = json.list(u"folders", &ImportFolderNode::decode);
    return import;
}

QJsonObject SidebarImport::toJson() const
{
    QJsonObject object {{QLatin1String("id"), id},
                        {QLatin1String("source"), source},
                        {QLatin1String("status"), status},
                        {QLatin1String("created_at"), createdAt},
                        {QLatin1String("total"), total},
                        {QLatin1String("read"), read},
                        {QLatin1String("filed"), filed},
                        {QLatin1String("label"), label},
                        {QLatin1String("folders"), toJsonArray(folders)}};
    // The kind is added separately because it may hold no text, and the initialiser list above
    // cannot leave an entry out.
    putOptional(object, QLatin1String("kind"), kind);
    return object;
}

KindCount KindCount::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    // Filled by position, so the order has to match the members id, label, n. The first two are
    // both strings, and swapping them would still compile.
    return {json.string(u"id"), json.string(u"label"), json.integer(u"n")};
}

QJsonObject KindCount::toJson() const
{
    return {{QLatin1String("id"), id}, {QLatin1String("label"), label}, {QLatin1String("n"), n}};
}

Sidebar Sidebar::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    Sidebar sidebar;
    // The counts are a single object, not a list, so the value and its extended path are passed on
    // by hand. A missing key arrives as an undefined value, which leaves the rejection to the
    // reader.
    sidebar.counts = SidebarCounts::decode(json.object().value(QLatin1String("counts")),
                                           json.pathOf(u"counts"));
    sidebar.lists = json.list(u"lists", &SidebarList::decode);
    sidebar.topics = json.list(u"topics", &SidebarTopic::decode);
    // Without a list here the sidebar gets an empty one, and the same holds for the imports. A
    // malformed element in either still throws and fails the whole answer.
    sidebar.sites
        = json.optionalList(u"sites", &SidebarSite::decode).value_or(QList<SidebarSite>());
    sidebar.imports
        = json.optionalList(u"imports", &SidebarImport::decode).value_or(QList<SidebarImport>());
    // The assignment runs only once the whole list is decoded, so if the third of five entries
    // throws, kinds stays empty instead of keeping the first two. Exceptions other than
    // DecodingError still leave the function.
    try {
        sidebar.kinds
            = json.optionalList(u"kinds", &KindCount::decode).value_or(QList<KindCount>());
    } catch (const DecodingError &) {
        // The kinds are an extra; a malformed list must not cost the whole sidebar.
    }
    return sidebar;
}

// Sites, imports and kinds that were missing from the answer are written as empty arrays, so the
// output may have keys the input lacked; decoding it gives empty lists again.
QJsonObject Sidebar::toJson() const
{
    return {{QLatin1String("counts"), counts.toJson()},
            {QLatin1String("lists"), toJsonArray(lists)},
            {QLatin1String("topics"), toJsonArray(topics)},
            {QLatin1String("sites"), toJsonArray(sites)},
            {QLatin1String("imports"), toJsonArray(imports)},
            {QLatin1String("kinds"), toJsonArray(kinds)}};
}

// Hashes the same fields that operator== compares, since QHash and QSet need equal records to have
// equal hashes. The count is one of them: a list going from 3 items to 4 becomes a different key.
size_t qHash(const SidebarList &list, size_t seed)
{
    return hashFields(seed, list.id, list.name, list.count);
}

size_t qHash(const SidebarTopic &topic, size_t seed)
{
    // Hashing the children comes back to this function for each child, so the cost grows with the
    // whole subtree.
    return hashFields(seed, topic.id, topic.name, topic.count, topic.children);
}

size_t qHash(const SidebarSite &site, size_t seed)
{
    return hashFields(seed, site.siteKey, site.count);
}

size_t qHash(const ImportFolderNode &node, size_t seed)
{
    return hashFields(seed, node.path, node.name, node.count, node.children);
}

size_t qHash(const SidebarImport &import, size_t seed)
{
    // The folders go in with their full trees, so hashing an import visits every folder below it.
    return hashFields(seed, import.id, import.source, import.kind, import.status, import.createdAt,
                      import.total, import.read, import.filed, import.label, import.folders);
}

size_t qHash(const KindCount &kind, size_t seed)
{
    return hashFields(seed, kind.id, kind.label, kind.n);
}

// Children are compared in order, so the same topics arranged differently make unequal trees.
bool SidebarTopic::operator==(const SidebarTopic &) const = default;

bool ImportFolderNode::operator==(const ImportFolderNode &) const = default;

bool SidebarImport::operator==(const SidebarImport &) const = default;

// Covers the counts and all five lists, so one changed number at any depth makes two sidebars
// unequal.
bool Sidebar::operator==(const Sidebar &) const = default;

} // namespace mavix
