#pragma once

#include "appcore/sidebaritem.h"
#include "library/sidebarrowdelegate.h"

#include <QWidget>

class QListView;

namespace mavix {

class AppModel;
class MavixField;
class SidebarHead;
class SidebarLinesModel;
class SidebarRowDelegate;
class TypingSource;

// The sidebar column: the head, the scrolling lines of AppModel::sidebarItems(), and at the
// bottom the filter field with the footer lines. A click on a line runs its stop, a click on a
// chevron opens or closes its node; the keyboard cursor and the current place are highlighted.
// The lines take no keyboard focus: keys reach the sidebar through the app model. While the
// filter has the focus the app model counts it as a typing source named "sidebar.filter".
class SidebarPane : public QWidget
{
    Q_OBJECT

public:
    static inline const QString typingSource = QStringLiteral("sidebar.filter");

    explicit SidebarPane(AppModel &model, QWidget *parent = nullptr);
    ~SidebarPane() override;

    SidebarHead *head() const { return m_head; }
    QListView *lineView() const { return m_lineView; }
    QListView *footerView() const { return m_footerView; }
    MavixField *filterField() const { return m_filter; }
    TypingSource *filterTyping() const { return m_filterTyping; }
    SidebarLinesModel *lines() const { return m_lines; }
    SidebarLinesModel *footerLines() const { return m_footer; }
    SidebarRowDelegate *delegate() const { return m_delegate; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QListView *makeView(SidebarLinesModel *lines);
    void connectModel();
    // Rebuilds the lines and hands their stops to the cursor and their carets to the state.
    void refresh();
    void updateHighlight();
    void scrollToCursor();
    // The stops a page moves the cursor by, down for a positive direction (AppModel::sidebarPage).
    int pageStops(int direction) const;
    void fitFooter();
    // What a press of the left button found under the pointer: the line and where on it.
    struct Press
    {
        QListView *view;
        QString lineID;
        SidebarRowLayout::Region region;
    };
    QListView *viewOfViewport(QObject *object) const;
    std::optional<Press> pressAt(QListView *view, const QPoint &position);
    // A click released on a view: runs the stop or flips the caret of the line found at the
    // press, whatever moved under the pointer since.
    void clickReleased(QListView *view, const QPoint &position);
    bool handleFilterKey(int key);
    // What Return in the filter field opens: the cursor's place, else the first place.
    std::optional<Place> placeForReturn() const;

    AppModel &m_model;
    QList<SidebarItem> m_all;
    SidebarHead *m_head;
    SidebarLinesModel *m_lines;
    SidebarLinesModel *m_footer;
    SidebarRowDelegate *m_delegate;
    QListView *m_lineView;
    QListView *m_footerView;
    QWidget *m_bottom;
    MavixField *m_filter;
    TypingSource *m_filterTyping;
    std::optional<Press> m_pressed;
    bool m_focusByPointer = false; // a line view took the focus from a press not yet seen
};

} // namespace mavix
