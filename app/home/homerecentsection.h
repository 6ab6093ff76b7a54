#pragma once

#include "records/viewid.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace mavix {

class AppModel;
class ListModel;
class MavixButton;

// A section of the home page over one list model: its title with "See all", and a card of the
// list's first six rows (PhoneItemRow in a press button, dividers between them). A click opens
// the item, a right click offers its ItemMenu. The section hides itself while the list has no
// rows, header included, and rebuilds its card when the rows change.
class HomeRecentSection : public QWidget
{
    Q_OBJECT

public:
    static constexpr int shownRows = 6;
    static constexpr int dividerIndent = 50;

    HomeRecentSection(AppModel &model, const QString &title, const ViewID &view,
                      QWidget *parent = nullptr);

    ViewID view() const { return m_view; }
    MavixButton *seeAllButton() const { return m_seeAll; }
    // The ids of the rows shown, in order.
    QStringList shownIDs() const { return m_shown; }
    // The press button of a shown row, by position.
    QWidget *rowButton(int index) const;
    int dividerCount() const { return m_dividerCount; }

private:
    void rebuild();

    AppModel &m_model;
    ViewID m_view;
    QPointer<ListModel> m_list;
    MavixButton *m_seeAll;
    QWidget *m_card;
    QVBoxLayout *m_rows;
    QStringList m_shown;
    QList<QWidget *> m_rowButtons;
    int m_dividerCount = 0;
};

} // namespace mavix
