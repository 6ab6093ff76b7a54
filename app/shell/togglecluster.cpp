/*
 * Lays two icon buttons over the host and works out their place, name, opacity and click handling
 * from one stored ShellFrame. A changed frame is stored first, since the three steps that follow
 * all read it; the constructor runs the same steps on the default frame, so the buttons are in
 * order before the first setFrame(). Clicks go out to the app model and alter nothing here
 * directly.
 */
#include "shell/togglecluster.h"

#include "appcore/appmodel.h"
#include "appcore/savedraft.h"
#include "ui/iconbutton.h"
#include "ui/plaintooltip.h"

#include <QGraphicsOpacityEffect>

namespace mavix {

// The fade is made as a child of m_add, so m_add must stay declared before m_addFade.
ToggleCluster::ToggleCluster(AppModel &model, QWidget *host)
    : QObject(host)
    , m_model(model)
    , m_sidebar(new IconButton(QStringLiteral("sidebar.left"), buttonSize, host))
    , m_add(new IconButton(QStringLiteral("plus"), buttonSize, host))
    , m_addFade(new QGraphicsOpacityEffect(m_add))
{
    m_add->setObjectName(QStringLiteral("chrome.add"));
    m_add->setAccessibleName(QStringLiteral("Add"));
    setPlainToolTip(m_add, QStringLiteral("Add (C)"));
    m_add->setGraphicsEffect(m_addFade);
    connect(m_sidebar, &IconButton::clicked, &m_model, &AppModel::toggleSidebar);
    connect(m_add, &IconButton::clicked, this,
            [this] { m_model.presentation().setSaveDraft(SaveDraft::make()); });
    place();
    describeSidebarButton();
    showAddButton();
}

void ToggleCluster::setFrame(const ShellFrame &frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    place();
    describeSidebarButton();
    showAddButton();
}

qreal ToggleCluster::addOpacity() const
{
    return m_frame.addOpacity();
}

void ToggleCluster::raise()
{
    m_sidebar->raise();
    m_add->raise();
}

void ToggleCluster::place()
{
    const ChromeGeometry &geometry = m_frame.geometry;
    // Half of the 28 pixel button above the centre line: a midY of 26 gives a top of 12.
    const int top = qRound(geometry.midY - buttonSize / 2);
    const int side = qRound(buttonSize);
    m_sidebar->setGeometry(qRound(geometry.toggleMinX()), top, side, side);
    m_add->setGeometry(qRound(geometry.addMinX()), top, side, side);
}

void ToggleCluster::describeSidebarButton()
{
    const bool shown = m_frame.sidebarShown;
    const QString label = shown ? QStringLiteral("Hide sidebar") : QStringLiteral("Show sidebar");
    // The object name follows the state too, so a lookup by name has to use the one for the
    // current state.
    m_sidebar->setObjectName(shown ? QStringLiteral("sidebar.hide")
                                   : QStringLiteral("sidebar.show"));
    m_sidebar->setAccessibleName(label);
    setPlainToolTip(m_sidebar, label + QStringLiteral(" (Ctrl+0)"));
}

void ToggleCluster::showAddButton()
{
    const qreal opacity = addOpacity();
    const bool active = addActive();
    m_addFade->setOpacity(opacity);
    // Fading in while not yet active it is only drawn: clicks pass to what lies beneath and Tab
    // skips it. Fully faded out it is hidden, which takes it out of the accessibility tree.
    m_add->setAttribute(Qt::WA_TransparentForMouseEvents, !active);
    m_add->setFocusPolicy(active ? Qt::TabFocus : Qt::NoFocus);
    // An opacity of 0.3 while inactive keeps it drawn; only inactive together with 0 hides it.
    m_add->setVisible(active || opacity > 0);
}

} // namespace mavix
