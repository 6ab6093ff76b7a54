#pragma once

#include "httpexchange.h"
#include "servicecontext.h"

namespace sample {

// The library's navigation, lists, folders and search. Sources: libraryroutes.cpp (sidebar,
// folders, browse) and searchroutes.cpp (search, suggestions, activity).
class LibraryRoutes
{
public:
    explicit LibraryRoutes(const ServiceContext &context)
        : m_context(context)
    {
    }

    Reply sidebar() const;
    Reply folders() const;
    Reply createFolder(const Request &request) const;
    // POST adds the body's "item_ids" to the folder, DELETE takes them out.
    Reply changeFolderItems(const QString &folderId, const Request &request) const;
    Reply browse(const Request &request) const;

    Reply search(const Request &request) const;
    Reply suggest(const Request &request) const;
    Reply activity(const Request &request) const;

    static constexpr qint64 pageSize = 50;
    static constexpr qint64 topSites = 12;

private:
    QJsonArray folderTree(const QVariant &parentId) const;
    QJsonArray topicTree(const QVariant &parentId) const;
    QJsonArray importFolders(const QString &importId) const;

    const ServiceContext &m_context;
};

} // namespace sample
