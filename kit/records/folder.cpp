/*
 * Reads and writes the user's folder tree as JSON and lays it out as a flat list of lines with
 * depths. Decoding and flattening both recurse through the children, so a folder always carries
 * its whole subtree.
 */
#include "folder.h"

#include "records/jsonreader.h"
#include "records/jsonwriting.h"
#include "records/recordhash.h"

namespace mavix {

namespace {

// Top level A (with child B) and C at depth 0 give A 0, B 1, C 0. Each line copies the folder with
// its children, so B is also found inside A's line.
void appendFlattened(QList<FolderAtDepth> &result, const QList<Folder> &folders, int depth)
{
    for (const Folder &folder : folders) {
        result.append(FolderAtDepth {folder, depth});
        appendFlattened(result, folder.children, depth + 1);
    }
}

} // namespace

Folder Folder::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    Folder folder;
    folder.id = json.string(u"id");
    folder.name = json.string(u"name");
    folder.parentId = json.optionalString(u"parent_id");
    folder.count = json.integer(u"count");
    folder.children = json.list(u"children", &Folder::decode);
    return folder;
}

QJsonObject Folder::toJson() const
{
    QJsonObject object {{QLatin1String("id"), id},
                        {QLatin1String("name"), name},
                        {QLatin1String("count"), count},
                        {QLatin1String("children"), toJsonArray(children)}};
    putOptional(object, QLatin1String("parent_id"), parentId);
    return object;
}

QList<FolderAtDepth> Folder::flatten(const QList<Folder> &folders, int depth)
{
    QList<FolderAtDepth> result;
    appendFlattened(result, folders, depth);
    return result;
}

size_t qHash(const Folder &folder, size_t seed)
{
    // Takes in the same fields that equality compares, so equal folders hash alike.
    return hashFields(seed, folder.id, folder.name, folder.parentId, folder.count, folder.children);
}

bool Folder::operator==(const Folder &) const = default;

} // namespace mavix
