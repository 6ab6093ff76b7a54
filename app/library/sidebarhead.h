#pragma once

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

namespace mavix {

class AppModel;
class MavixButton;

// The top of the sidebar: the add button beside the window's own buttons (placed by the
// title-bar geometry of the enclosing shell) and the search button. Its empty parts drag the
// window.
class SidebarHead : public QWidget
{
    Q_OBJECT

public:
    static constexpr int topRowHeight = 56;
    static constexpr int searchHeight = 28;

    explicit SidebarHead(AppModel &model, QWidget *parent = nullptr);

    MavixButton *addButton() const { return m_add; }
    QAbstractButton *searchButton() const { return m_search; }
    // The top row's margins as placed now (left, top), for tests.

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void placeTopRow();

    AppModel &m_model;
    QHBoxLayout *m_topRow;
    MavixButton *m_add;
    QAbstractButton *m_search;
};

} // namespace mavix
