#pragma once

#include "appcore/windowchrome.h"
#include "shell/shellframe.h"
#include "ui/animatedvalue.h"

#include <QWidget>

namespace mavix {

class AppModel;
class FindPalette;
class ShellLayout;
class ToggleCluster;
class WindowChromeReader;

// The main window's content while signed in: the shell layout (sidebar column and content
// panel) under the toggle cluster, on the window background, with the window's title-bar
// facts (its WindowChrome, kept up to date from the window) set for everything inside.
//
// The sidebar column is as wide as the model's sidebarWidth while sidebarOpen holds, else 0.
// Opening and closing move that width with the layout spring (at once under reduce motion); a
// new sidebarWidth applies at once. The sidebar counts as shown from the start of an opening
// and stops counting from the start of a closing.
//
// The find palette lies over everything while the model's findOpen holds. Closing find hands the
// keyboard to the list unless an item is open or the sidebar has it.
class LibraryShell : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryShell(AppModel &model, QWidget *parent = nullptr);
    ~LibraryShell() override;

    WindowChrome &chrome() { return m_chrome; }
    const ShellFrame &frame() const { return m_frame; }
    ShellLayout *shellLayout() const { return m_layout; }
    ToggleCluster *toggleCluster() const { return m_cluster; }
    FindPalette *findPalette() const { return m_palette; }
    // Gives the keyboard to the content panel's top page (a list's rows, the page shown).
    void takeKeyboard();
    // The sidebar column's width as it moves.
    const AnimatedValue &sidebarMotion() const { return m_visible; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    double targetWidth() const;
    void sidebarOpenChanged();
    void sidebarWidthChanged();
    void findOpenChanged();
    void applyFrame();

    AppModel &m_model;
    WindowChrome m_chrome;
    WindowChromeReader *m_reader;
    AnimatedValue m_visible;
    ShellFrame m_frame;
    ShellLayout *m_layout;
    ToggleCluster *m_cluster;
    FindPalette *m_palette;
};

} // namespace mavix
