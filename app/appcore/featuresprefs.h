#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace mavix {

class Settings;

// What the user did with the home page's features card: the tips they dismissed (by id, in the
// order dismissed, each once) and whether the card is folded. Kept in the settings under
// "mavix.features.dismissed" and "mavix.features.collapsed". Sign-out leaves it alone.
//
// Lives on the GUI thread. Properties notify only on a real change.
class FeaturesPrefs : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList dismissed READ dismissed NOTIFY dismissedChanged)
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY collapsedChanged)

public:
    static inline const QString dismissedKey = QStringLiteral("mavix.features.dismissed");
    static inline const QString collapsedKey = QStringLiteral("mavix.features.collapsed");

    // Reads both keys; a missing or unreadable value gives an empty list and an unfolded card.
    // The settings must outlive the object.
    explicit FeaturesPrefs(Settings &settings, QObject *parent = nullptr);

    const QStringList &dismissed() const { return m_dismissed; }
    bool collapsed() const { return m_collapsed; }

    // Remembers a dismissed tip; one already dismissed changes and writes nothing.
    void dismiss(const QString &id);
    // Stores the flag, and writes it even when it did not change.
    void setCollapsed(bool collapsed);
    // Brings every tip back and unfolds the card; both keys are removed.
    void reset();

signals:
    void dismissedChanged();
    void collapsedChanged();

private:
    void storeDismissed(const QStringList &dismissed);
    void storeCollapsed(bool collapsed);

    Settings &m_settings;
    QStringList m_dismissed;
    bool m_collapsed = false;
};

} // namespace mavix
