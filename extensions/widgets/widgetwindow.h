#pragma once

#include "widgets/widgettype.h"

#include "records/browserow.h"

#include <QList>
#include <QPoint>
#include <QUrl>
#include <QWidget>

class QVBoxLayout;

namespace mavix {

class WidgetLink;

// One desktop widget as a small frameless window below the others, rounded on the page
// background: the recent rows in one of three sizes, or the search widget.
//
// A press and release without a drag opens the link under the pointer, else the widget's own
// link; a drag past the platform's drag distance moves the window instead and opens nothing.
class WidgetWindow : public QWidget
{
    Q_OBJECT

public:
    static inline const QString emptyText = QStringLiteral("Open Mavix to fill this in.");
    static constexpr qreal cornerRadius = 20;

    explicit WidgetWindow(WidgetType type, QWidget *parent = nullptr);

    const WidgetType &type() const { return m_type; }
    // The recent rows to show (the widget shows its first rowLimit); ignored by the search
    // widget.
    void setRows(const QList<BrowseRow> &rows);
    // The titles of the rows shown, in order; empty when the widget shows emptyText.
    const QStringList &rowTitles() const { return m_rowTitles; }
    bool showsEmptyText() const { return m_type.isRecent() && m_rowTitles.isEmpty(); }
    // The links shown (rows, plus, the find box, "Save clipboard").
    QList<WidgetLink *> links() const;
    // The link a release at `pos` (in this widget) opens.
    QUrl linkAt(const QPoint &pos) const;

signals:
    void linkActivated(const QUrl &link);
    // The window was moved on screen.
    void moved(const QPoint &position);
    void menuRequested(const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildSearch();
    void buildRecentHeader();
    void clearContent();
    void passPointerToWindow();
    QWidget *smallRow(const BrowseRow &row);
    QWidget *linkedRow(const BrowseRow &row);
    WidgetLink *addLink(WidgetLink *link);

    WidgetType m_type;
    QVBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_content; // rows or the empty text, rebuilt by setRows
    QList<BrowseRow> m_rows;
    QStringList m_rowTitles;
    bool m_built = false;
    std::optional<QPoint> m_pressAt; // global position of the press
    QPoint m_pressOffset; // the press in the window, for moving it by hand
    bool m_dragging = false;
};

} // namespace mavix
