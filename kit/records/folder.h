#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace mavix {

struct FolderAtDepth;

// One folder the user made, with its sub-folders (GET /api/folders).
struct Folder
{
    // The longest name the service takes, in characters (UTF-16 units).
    static constexpr int nameLimit = 100;

    QString id;
    QString name;
    std::optional<QString> parentId; // absent for a top-level folder
    qint64 count = 0;
    QList<Folder> children;

    static Folder decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    // Defined where the type is complete: a member list of its own type needs that.
    bool operator==(const Folder &) const;

    // The tree in pre-order: each folder right before its descendants, siblings in the order
    // received, each with its depth (callers pass 0 for the top level).
    static QList<FolderAtDepth> flatten(const QList<Folder> &folders, int depth = 0);
};

// One line of a flattened folder tree.
struct FolderAtDepth
{
    Folder folder;
    int depth = 0;
};

size_t qHash(const Folder &folder, size_t seed = 0);

} // namespace mavix
