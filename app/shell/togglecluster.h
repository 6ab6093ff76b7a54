#pragma once

#include "shell/shellframe.h"

#include <QObject>
#include <QString>

class QGraphicsOpacityEffect;
class QWidget;

namespace mavix {

class AppModel;
class IconButton;

// The two buttons at the window's top-leading corner: one shows and hides the sidebar, the
// other adds a save and stands in for the sidebar head's add button while the sidebar is
// closed. The add button fades in as the column closes (ShellFrame::addOpacity) and takes
// clicks only once it is more than half there and the sidebar is not open.
//
// The buttons are children of the host (the library shell), above its layout: a container
// widget around them would take the clicks that an inactive add button lets through to what
// lies beneath.
class ToggleCluster : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal buttonSize = 28;

    ToggleCluster(AppModel &model, QWidget *host);

    const ShellFrame &frame() const { return m_frame; }
    void setFrame(const ShellFrame &frame);

    IconButton *sidebarButton() const { return m_sidebar; }
    IconButton *addButton() const { return m_add; }
    qreal addOpacity() const;
    bool addActive() const { return m_frame.addActive(); }
    // Puts both buttons above the host's other children.
    void raise();

private:
    void place();
    void describeSidebarButton();
    void showAddButton();

    AppModel &m_model;
    ShellFrame m_frame;
    IconButton *m_sidebar;
    IconButton *m_add;
    QGraphicsOpacityEffect *m_addFade;
};

} // namespace mavix
