#pragma once

#include <QObject>

namespace mavix {

class Settings;

// The main window's layout: the narrow-window mode, the preview and sidebar columns and their
// sizes. What survives a restart is read from the settings at construction and written on every
// store; observers hear only of a real change.
class WindowLayout : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(bool showPreview READ showPreview WRITE setShowPreview NOTIFY showPreviewChanged)
    Q_PROPERTY(bool sidebarOpen READ sidebarOpen WRITE setSidebarOpen NOTIFY sidebarOpenChanged)
    Q_PROPERTY(
        double sidebarWidth READ sidebarWidth WRITE setSidebarWidth NOTIFY sidebarWidthChanged)
    Q_PROPERTY(double previewWidthFraction READ previewWidthFraction WRITE setPreviewWidthFraction
                   NOTIFY previewWidthFractionChanged)
    Q_PROPERTY(bool previewHiddenForWidth READ previewHiddenForWidth WRITE setPreviewHiddenForWidth
                   NOTIFY previewHiddenForWidthChanged)

public:
    // The layout settings, with their defaults and bounds.
    static inline const QString previewKey = QStringLiteral("mavix.preview");
    static inline const QString sidebarKey = QStringLiteral("mavix.sidebar");
    static inline const QString sidebarWidthKey = QStringLiteral("mavix.sidebarWidth");
    static inline const QString previewFractionKey = QStringLiteral("mavix.previewFraction");
    static constexpr double defaultSidebarWidth = 240;
    static constexpr double minSidebarWidth = 200;
    static constexpr double maxSidebarWidth = 320;
    static constexpr double defaultPreviewFraction = 0.4;
    static constexpr double minPreviewFraction = 0.2;
    static constexpr double maxPreviewFraction = 0.8;

    // Reads the layout settings; the settings must outlive the layout.
    explicit WindowLayout(Settings &settings, QObject *parent = nullptr);

    // The window is too narrow for every column.
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool showPreview() const { return m_showPreview; }
    void setShowPreview(bool show);
    bool sidebarOpen() const { return m_sidebarOpen; }
    void setSidebarOpen(bool open);
    // Kept within its bounds; read back clamped at start.
    double sidebarWidth() const { return m_sidebarWidth; }
    void setSidebarWidth(double width);
    // The preview's share of the list and preview columns; kept within its bounds on every
    // store, but read back at start as stored.
    double previewWidthFraction() const { return m_previewWidthFraction; }
    void setPreviewWidthFraction(double fraction);
    // The preview is wanted but the window leaves it no room.
    bool previewHiddenForWidth() const { return m_previewHiddenForWidth; }
    void setPreviewHiddenForWidth(bool hidden);
    // The preview is wanted and has room.
    bool previewShown() const { return m_showPreview && !m_previewHiddenForWidth; }

signals:
    void compactChanged();
    void showPreviewChanged();
    void sidebarOpenChanged();
    void sidebarWidthChanged();
    void previewWidthFractionChanged();
    void previewHiddenForWidthChanged();

private:
    Settings &m_settings;
    bool m_compact = false;
    bool m_showPreview = true;
    bool m_sidebarOpen = true;
    double m_sidebarWidth = defaultSidebarWidth;
    double m_previewWidthFraction = defaultPreviewFraction;
    bool m_previewHiddenForWidth = false;
};

} // namespace mavix
