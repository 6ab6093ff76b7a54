#pragma once

#include "records/listsort.h"
#include "state/listmodel.h"

#include <QPointer>
#include <QToolButton>

#include <optional>

class QActionGroup;

namespace mavix {

// The sort picker of one list: a menu of the orders, the current one checked, that writes the
// choice to the list (which remembers it and reloads). The Recently viewed list offers "Last
// viewed" first, standing for the service's own order; for any other list no sort checks
// nothing. With its title shown the button reads the current order and a chevron; without, it
// is a sort symbol named "Sort".
class SortMenu : public QToolButton
{
    Q_OBJECT

public:
    SortMenu(ListModel &list, bool showsTitle, QWidget *parent = nullptr);

    // The button's text for a sort of a list: the order's label, or for none "Last viewed" on
    // the Recently viewed list and "Sort" elsewhere.
    static QString title(const ListModel &list);
    QString title() const;
    QActionGroup *choices() const { return m_choices; }
    bool showsTitle() const { return m_showsTitle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void buildMenu();
    void showSort();

    QPointer<ListModel> m_list;
    bool m_showsTitle;
    QActionGroup *m_choices = nullptr;
    bool m_hovering = false;
};

} // namespace mavix
