#pragma once

#include <QObject>
#include <QStringList>

namespace mavix {

class Settings;

// What the user did with the home page's features card: the dismissed entries and whether the
// card is folded, kept in the settings.
class FeaturesPrefs : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList dismissed READ dismissed NOTIFY dismissedChanged)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY collapsedChanged)

public:
    static inline const QString dismissedKey = QStringLiteral("mavix.features.dismissed");
    static inline const QString collapsedKey = QStringLiteral("mavix.features.collapsed");

    // Reads the settings, which must outlive the preferences.
    explicit FeaturesPrefs(Settings &settings, QObject *parent = nullptr);

    QStringList dismissed() const { return m_dismissed; }
    bool collapsed() const { return m_collapsed; }

signals:
    void dismissedChanged();
    void collapsedChanged();

private:
    Settings &m_settings;
    QStringList m_dismissed;
    bool m_collapsed = false;
};

} // namespace mavix
