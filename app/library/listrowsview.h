#pragma once

#include "state/listmodel.h"
#include <QPointer>
#include <QWidget>

namespace mavix {

class AppModel;
class BusyIndicator;
class EmptyList;
class ItemListView;
class LoadFailure;
class TextLabel;

// Everything of a list below its top bar: the view's note (Hidden, Trash), the failure of a
// reload while rows show, the rows, the states of an empty list, the indicator of a first page
// (over an empty list) and, under the rows, the indicator or the failure of a further page.
// "Try again" sends one request; nothing is asked again unasked.
class ListRowsView : public QWidget
{
    Q_OBJECT

public:
    ListRowsView(AppModel &model, ListModel &list, QWidget *parent = nullptr);

    // The fixed note of a view; empty for views without one.
    static QString viewNote(const ListModel &list);

    ItemListView *rows() const { return m_rows; }
    EmptyList *emptyList() const { return m_empty; }
    TextLabel *note() const { return m_note; }
    LoadFailure *reloadFailure() const { return m_reloadFailure; }
    LoadFailure *pageFailure() const { return m_pageFailure; }
    BusyIndicator *firstPageIndicator() const { return m_firstPage; }
    BusyIndicator *nextPageIndicator() const { return m_nextPage; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeFirstPageIndicator();
    void followRowsWithKeyboard(bool hasRows);

    QPointer<ListModel> m_list;
    TextLabel *m_note;
    LoadFailure *m_reloadFailure;
    ItemListView *m_rows;
    EmptyList *m_empty;
    BusyIndicator *m_firstPage;
    QWidget *m_footer;
    BusyIndicator *m_nextPage;
    LoadFailure *m_pageFailure;
};

} // namespace mavix
