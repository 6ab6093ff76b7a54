#pragma once

#include "core/activationtoken.h"
#include "searchableitem.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace mavix {

class SearchIndex;

// What the desktop's search may ask of the running program: open an indexed item (bring the
// window forward, then open it), or open find with the typed words.
struct DesktopSearchActions
{
    std::function<void(const QString &id)> openItem;
    std::function<void(const QString &text)> openSearch;
};

// Serves the search index to the desktop's own search on the session bus, under one bus name and
// object path, with two interfaces: the shell search provider ("org.gnome.Shell.SearchProvider2",
// registered by its .search-provider.ini) and the runner ("org.kde.krunner1", registered by its
// .desktop file). Both find the same entries: every typed word in the title or the address,
// case and diacritics ignored. Only ids that the index holds are ever opened.
//
// Any program on the bus may call: what a call brings is capped before anything reads it (the
// first maxTerms terms, each cut to maxTermLength characters; the first maxIds ids), the rest
// is ignored.
class DesktopSearch : public QObject
{
    Q_OBJECT

public:
    static inline const QString busName = QStringLiteral("codes.brenz.mavix.Search");
    static inline const QString objectPath = QStringLiteral("/codes/brenz/mavix/Search");
    // The runner shows at most this many matches.
    static constexpr qsizetype runnerLimit = 20;
    static constexpr qsizetype maxTerms = 32;
    static constexpr qsizetype maxTermLength = 256;
    static constexpr qsizetype maxIds = 100;

    // The terms of a call, capped; `query` is split at spaces first.
    static QStringList cappedTerms(const QStringList &terms);
    static QStringList termsOf(const QString &query);
    // The ids of a call, capped.
    static QStringList cappedIds(const QStringList &ids);

    // The index must outlive the object.
    DesktopSearch(const SearchIndex &index, DesktopSearchActions actions,
                  QObject *parent = nullptr);
    ~DesktopSearch() override;

    // What lets the window that the next call raises come forward: the runner's activation
    // token or the shell's time of the user's click. `handler` receives it before that call.
    void onActivation(std::function<void(const ActivationToken &token)> handler);
    void setActivation(const ActivationToken &token) const;
    // Registers the object and takes the bus name; false when the bus is not there or the name
    // is taken (another instance serves it).
    bool registerOn(QDBusConnection connection);
    void unregister();

    // What both interfaces answer with, for their adaptors; the inputs are capped here.
    QList<SearchableItem> search(const QStringList &terms, qsizetype limit) const;
    QStringList find(const QStringList &terms, qsizetype limit) const;
    // The indexed entries of the ids, in their order; unknown ids are left out.
    QList<SearchableItem> entries(const QStringList &ids) const;
    const SearchIndex &index() const { return m_index; }
    void activate(const QString &id) const;
    void launchSearch(const QString &text) const;

private:
    const SearchIndex &m_index;
    const DesktopSearchActions m_actions;
    std::function<void(const ActivationToken &token)> m_activation;
    std::optional<QDBusConnection> m_connection;
};

} // namespace mavix
