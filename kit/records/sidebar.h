#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace mavix {

// The counts of the six fixed views.
struct SidebarCounts
{
    qint64 everything = 0;
    qint64 recent = 0;
    qint64 viewed = 0;
    qint64 archived = 0;
    qint64 hidden = 0;
    qint64 trash = 0;

    static SidebarCounts decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;

    bool operator==(const SidebarCounts &) const = default;
};

// One list of the library; items join it through an intent tag bearing its name.
struct SidebarList
{
    QString id;
    QString name;
    qint64 count = 0;

    static SidebarList decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    bool operator==(const SidebarList &) const = default;
};

// One node of the topic tree.
struct SidebarTopic
{
    QString id;
    QString name;
    qint64 count = 0;
    QList<SidebarTopic> children;

    static SidebarTopic decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    // Defined where the type is complete: a member list of its own type needs that.
    bool operator==(const SidebarTopic &) const;
};

// One site, keyed by the site key that rows carry. Has no identity of its own.
struct SidebarSite
{
    QString siteKey;
    qint64 count = 0;

    static SidebarSite decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    bool operator==(const SidebarSite &) const = default;
};

// One folder inside an import; its identity is its path.
struct ImportFolderNode
{
    QString path;
    QString name;
    qint64 count = 0;
    QList<ImportFolderNode> children;

    static ImportFolderNode decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    // Defined where the type is complete: a member list of its own type needs that.
    bool operator==(const ImportFolderNode &) const;
};

// One import of saves from elsewhere, with its folder tree.
struct SidebarImport
{
    QString id;
    QString source;
    std::optional<QString> kind; // picks the import's icon
    QString status;
    QString createdAt;
    qint64 total = 0; // shown as the import's count
    qint64 read = 0;
    qint64 filed = 0;
    QString label;
    QList<ImportFolderNode> folders;

    static SidebarImport decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    // Defined where the type is complete: a member list of its own type needs that.
    bool operator==(const SidebarImport &) const;
};

// One kind of item with its count.
struct KindCount
{
    QString id;
    QString label;
    qint64 n = 0;

    static KindCount decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    bool operator==(const KindCount &) const = default;
};

// The whole sidebar answer (GET /api/sidebar). counts, lists and topics are required; sites
// and imports may be missing or null; kinds never fails the answer (anything unreadable there
// gives no kinds).
struct Sidebar
{
    SidebarCounts counts;
    QList<SidebarList> lists;
    QList<SidebarTopic> topics;
    QList<SidebarSite> sites;
    QList<SidebarImport> imports;
    QList<KindCount> kinds;

    static Sidebar decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;

    bool operator==(const Sidebar &) const;
};

size_t qHash(const SidebarList &list, size_t seed = 0);
size_t qHash(const SidebarTopic &topic, size_t seed = 0);
size_t qHash(const SidebarSite &site, size_t seed = 0);
size_t qHash(const ImportFolderNode &node, size_t seed = 0);
size_t qHash(const SidebarImport &import, size_t seed = 0);
size_t qHash(const KindCount &kind, size_t seed = 0);

} // namespace mavix
