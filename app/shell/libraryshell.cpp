/*
 * Turns the model's sidebar state into one ShellFrame and hands it to the layout and the toggle
 * cluster, so that both work from the same numbers. Changes of the open state, the sidebar's
 * width, the window chrome and the animated width end in applyFrame(), which builds the frame
 * afresh.
 */
#include "shell/libraryshell.h"

#include "appcore/appmodel.h"
#include "shell/contentpanel.h"
#include "shell/findpalette.h"
#include "shell/shelllayout.h"
#include "shell/togglecluster.h"
#include "shell/windowchromereader.h"
#include "ui/chromeenvironment.h"
#include "ui/palette.h"

#include <QPainter>

namespace mavix {

// targetWidth() reads m_model, so m_model has to stay declared before m_visible; starting at the
// target means no opening animation at launch.
LibraryShell::LibraryShell(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_reader(new WindowChromeReader(m_chrome, this))
    , m_visible(targetWidth())
    , m_layout(new ShellLayout(model, this))
    , m_cluster(new ToggleCluster(model, this))
    , m_palette(new FindPalette(model, this))
{
    setObjectName(QStringLiteral("library.shell"));
    connect(&model.layout(), &WindowLayout::sidebarOpenChanged, this,
            &LibraryShell::sidebarOpenChanged);
    connect(&model.layout(), &WindowLayout::sidebarWidthChanged, this,
            &LibraryShell::sidebarWidthChanged);
    connect(&model.presentation(), &Presentation::findOpenChanged, this,
            &LibraryShell::findOpenChanged);
    connect(&m_chrome, &WindowChrome::geometryChanged, this, &LibraryShell::applyFrame);
    connect(&m_visible, &AnimatedValue::valueChanged, this, &LibraryShell::applyFrame);
    applyFrame();
}

LibraryShell::~LibraryShell() = default;

double LibraryShell::targetWidth() const
{
    return m_model.layout().sidebarOpen() ? m_model.layout().sidebarWidth() : 0;
}

void LibraryShell::sidebarOpenChanged()
{
    m_visible.animateTo(targetWidth(), Motion::layout(), MotionPolicy::InstantOr);
    applyFrame();
}

// While the width is moving, the motion is aimed at the new target, which stays 0 during a
// closing. Closed and at rest, neither branch runs and just the frame's sidebarWidth changes.
void LibraryShell::sidebarWidthChanged()
{
    // Only opening and closing animate: a new width while open lands at once.
    if (m_model.layout().sidebarOpen() && !m_visible.isAnimating())
        m_visible.jumpTo(targetWidth());
    else if (m_visible.isAnimating())
        m_visible.animateTo(targetWidth(), Motion::layout(), MotionPolicy::InstantOr);
    applyFrame();
}

void LibraryShell::takeKeyboard()
{
    m_layout->contentPanel()->takeKeyboard();
}

void LibraryShell::findOpenChanged()
{
    if (m_model.presentation().findOpen() || !m_model.itemPath().isEmpty()
        || m_model.pane() == Pane::sidebar)
        return;
    m_model.setPane(Pane::list);
}

void LibraryShell::applyFrame()
{
    ShellFrame frame;
    frame.visible = m_visible.value();
    frame.sidebarWidth = m_model.layout().sidebarWidth();
    // Uses the target, not the moving width: at the start of an opening, visible is still 0 but
    // this is already true.
    frame.sidebarShown = targetWidth() > 0.5;
    frame.geometry = m_chrome.geometry();
    m_frame = frame;
    setChromeGeometry(this, frame.geometry);
    m_layout->setFrame(frame);
    m_cluster->setFrame(frame);
    // The order matters: the cluster goes above the layout, then the palette above both.
    m_cluster->raise();
    m_palette->raise();
}

bool LibraryShell::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        // window() changes when the shell is put into another window, so the reader is pointed at
        // the current one again.
        m_reader->attach(window());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void LibraryShell::resizeEvent(QResizeEvent *)
{
    m_layout->setGeometry(rect());
    m_palette->setGeometry(rect());
}

void LibraryShell::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Palette::panel.resolved(this));
}

} // namespace mavix
