#pragma once

#include "records/viewid.h"

#include <QWidget>

class QListView;

namespace mavix {

class AppModel;
class TextLabel;

// Plain panes that hold the sidebar column and the list place until the library's own panes
// take over (made in ShellPanes only).

// The sidebar column's pane: the window background with the fixed views to go to.
class StandInSidebarPane : public QWidget
{
    Q_OBJECT

public:
    explicit StandInSidebarPane(AppModel &model, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One view's list: its title in a top bar over the rows of its list model, loaded when stale.
class StandInListPane : public QWidget
{
    Q_OBJECT

public:
    StandInListPane(AppModel &model, const ViewID &view, QWidget *parent = nullptr);

    ViewID view() const { return m_view; }
    QListView *rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
    ViewID m_view;
    TextLabel *m_title;
    QListView *m_rows;
};

} // namespace mavix
