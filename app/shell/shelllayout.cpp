#include "shell/shelllayout.h"

#include "appcore/appmodel.h"
#include "shell/contentpanel.h"
#include "shell/shellpanes.h"
#include "ui/paneltopbar.h"
#include "ui/resizehandle.h"

namespace mavix {

ShellLayout::ShellLayout(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_panel(new ContentPanel(model, this))
    , m_column(new QWidget(this))
    , m_pane(ShellPanes::makeSidebarPane(model, m_column))
    , m_handle(new ResizeHandle(model.layout().sidebarWidth(), 1, WindowLayout::defaultSidebarWidth,
                                QStringLiteral("Sidebar width"), QStringLiteral("sidebar.resize"),
                                this))
{
    m_column->setObjectName(QStringLiteral("sidebar.column"));
    // Every width the handle writes goes through the model, which holds it in bounds and
    // stores it; the handle then holds the bounded width too, so the next drag starts from
    // the width on screen. A drag keeps its own starting point meanwhile.
    connect(m_handle, &ResizeHandle::valueChanged, this, [this](double width) {
        m_model.layout().setSidebarWidth(width);
        syncHandle();
    });
    connect(&model.layout(), &WindowLayout::sidebarWidthChanged, this, &ShellLayout::syncHandle);
    layOut();
}

void ShellLayout::setFrame(const ShellFrame &frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    layOut();
}

void ShellLayout::syncHandle()
{
    if (m_handle->value() != m_model.layout().sidebarWidth())
        m_handle->setValue(m_model.layout().sidebarWidth());
}

void ShellLayout::resizeEvent(QResizeEvent *)
{
    layOut();
}

void ShellLayout::layOut()
{
    const int leading = qRound(m_frame.panelLeading());
    m_panel->setGeometry(leading, panelMargin, std::max(0, width() - leading - panelMargin),
                         std::max(0, height() - 2 * panelMargin));
    PanelTopBar::setTitleClearance(m_panel, m_frame.titleClearance());

    const int visible = std::max(0, qRound(m_frame.visible));
    m_column->setGeometry(0, 0, visible, height());
    m_pane->setGeometry(0, 0, qRound(m_frame.sidebarWidth), height());
    m_column->setVisible(visible > 0 && m_frame.sidebarWidth > 0);
    m_column->setAttribute(Qt::WA_TransparentForMouseEvents, !m_frame.sidebarShown);

    m_handle->setGeometry(visible + handleOverhang - ResizeHandle::handleWidth, 0,
                          ResizeHandle::handleWidth, height());
    m_handle->setVisible(m_frame.sidebarShown);
    m_handle->raise();
}

} // namespace mavix
