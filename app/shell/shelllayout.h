#pragma once

#include "shell/shellframe.h"

#include <QWidget>

namespace mavix {

class AppModel;
class ContentPanel;
class ResizeHandle;

// The two columns of the library window: the sidebar column against the leading edge and the
// content panel in the rest, inset by 8 at the top, trailing edge and bottom and by the
// column's width (at least the panel inset) at the leading edge. The panel's titles keep the
// frame's title clearance from the toggle cluster.
//
// The column is `visible` wide and holds the sidebar pane at its full width, so a part-open
// column shows the pane's leading part rather than squeezing it. While the sidebar does not
// count as open the column takes no clicks; closed to zero it is hidden (out of the
// accessibility tree and the focus chain) and keeps the pane's state. While open, the width
// handle straddles its trailing edge and writes the app model's sidebarWidth, which clamps
// and stores it.
class ShellLayout : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelMargin = 8;
    // The handle reaches this far past the column's edge.
    static constexpr int handleOverhang = 5;

    explicit ShellLayout(AppModel &model, QWidget *parent = nullptr);

    const ShellFrame &frame() const { return m_frame; }
    void setFrame(const ShellFrame &frame);

    ContentPanel *contentPanel() const { return m_panel; }
    QWidget *sidebarColumn() const { return m_column; }
    QWidget *sidebarPane() const { return m_pane; }
    ResizeHandle *resizeHandle() const { return m_handle; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    void syncHandle();

    AppModel &m_model;
    ShellFrame m_frame;
    ContentPanel *m_panel;
    QWidget *m_column;
    QWidget *m_pane;
    ResizeHandle *m_handle;
};

} // namespace mavix
