#pragma once

#include "state/sidebarstop.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

namespace mavix {

class Settings;

// How the sidebar looks: the expanded tree groups, the shut sections, whether the "more" group
// and all topics are shown, the filter text and the counter that asks the filter field for
// focus. `open`, `shut` and `showMore` are kept in the settings; Sites, Imports and Kinds start
// shut once per user. Lives on the GUI thread as long as the app model.
class SidebarState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSet<QString> open READ open WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(QSet<QString> shut READ shut WRITE setShut NOTIFY shutChanged)
    Q_PROPERTY(bool showMore READ showMore WRITE setShowMore NOTIFY showMoreChanged)
    Q_PROPERTY(
        bool showAllTopics READ showAllTopics WRITE setShowAllTopics NOTIFY showAllTopicsChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)

public:
    static inline const QString openKey = QStringLiteral("mavix.side.open");
    static inline const QString shutKey = QStringLiteral("mavix.side.shut");
    static inline const QString moreKey = QStringLiteral("mavix.side.more");
    static inline const QString shutSeededKey = QStringLiteral("mavix.side.shutSeeded.v2");
    static inline const QString kindsShutSeededKey
        = QStringLiteral("mavix.side.kindsShutSeeded.v1");

    // The toggle keys with a meaning of their own; "sec:" + a section key opens or shuts a
    // section, any other key a tree group.
    static inline const QString moreToggle = QStringLiteral("more");
    static inline const QString allTopicsToggle = QStringLiteral("topics:all");
    static inline const QString sectionTogglePrefix = QStringLiteral("sec:");

    // Reads the settings and seeds the shut sections; the settings must outlive the state.
    explicit SidebarState(Settings &settings, QObject *parent = nullptr);

    QSet<QString> open() const { return m_open; }
    // Every store writes the setting; observers hear only of a change.
    void setOpen(const QSet<QString> &open);
    QSet<QString> shut() const { return m_shut; }
    void setShut(const QSet<QString> &shut);
    bool showMore() const { return m_showMore; }
    void setShowMore(bool showMore);
    bool showAllTopics() const { return m_showAllTopics; }
    void setShowAllTopics(bool show);
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    // Asks the sidebar's filter field to take the keyboard focus.
    void requestFilterFocus() { emit filterFocusRequested(); }

    // For each keyboard stop whose line has a disclosure, the key it toggles. Filled by the
    // sidebar pane, read by the sidebar keys; nobody is told of a change.
    QHash<SidebarStop, QString> carets;

    // Flips one entry: "more", "topics:all", "sec:" + a section key, or a tree group's key.
    void toggle(const QString &key);

    // Writes a set as a list of texts sorted ascending.
    void save(const QSet<QString> &set, const QString &key);

signals:
    void openChanged();
    void shutChanged();
    void showMoreChanged();
    void showAllTopicsChanged();
    void filterChanged();
    // The sidebar's filter field is asked to take the keyboard focus.
    void filterFocusRequested();

private:
    QSet<QString> read(const QString &key) const;

    Settings &m_settings;
    QSet<QString> m_open;
    QSet<QString> m_shut;
    bool m_showMore = false;
    bool m_showAllTopics = false;
    QString m_filter;
};

} // namespace mavix
