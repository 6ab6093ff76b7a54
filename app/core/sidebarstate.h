#pragma once

#include <QObject>
#include <QSet>
#include <QString>

namespace mavix {

class Settings;

// How the sidebar looks: the expanded tree groups, the shut sections and whether the "more"
// group is open, kept in the settings. Sites, imports and kinds start shut once per user.
class SidebarState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSet<QString> open READ open WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(QSet<QString> shut READ shut WRITE setShut NOTIFY shutChanged)
    Q_PROPERTY(bool showMore READ showMore WRITE setShowMore NOTIFY showMoreChanged)

public:
    static inline const QString openKey = QStringLiteral("mavix.side.open");
    static inline const QString shutKey = QStringLiteral("mavix.side.shut");
    static inline const QString moreKey = QStringLiteral("mavix.side.more");
    static inline const QString shutSeededKey = QStringLiteral("mavix.side.shutSeeded.v2");
    static inline const QString kindsShutSeededKey
        = QStringLiteral("mavix.side.kindsShutSeeded.v1");

    // Reads the settings and seeds the shut sections; the settings must outlive the state.
    explicit SidebarState(Settings &settings, QObject *parent = nullptr);

    QSet<QString> open() const { return m_open; }
    // Every store writes the setting; observers hear only of a change.
    void setOpen(const QSet<QString> &open);
    QSet<QString> shut() const { return m_shut; }
    void setShut(const QSet<QString> &shut);
    bool showMore() const { return m_showMore; }
    void setShowMore(bool showMore);

    // Writes a set as a sorted list of texts.
    void save(const QSet<QString> &set, const QString &key);

signals:
    void openChanged();
    void shutChanged();
    void showMoreChanged();

private:
    QSet<QString> read(const QString &key) const;

    Settings &m_settings;
    QSet<QString> m_open;
    QSet<QString> m_shut;
    bool m_showMore = false;
};

} // namespace mavix
