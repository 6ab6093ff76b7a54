#pragma once

#include "library/itemrow.h"
#include "records/shortlabelcache.h"
#include "state/listmodel.h"

#include <QPointer>
#include <QStyledItemDelegate>

namespace mavix {

class AppModel;

// Draws the list pane's rows from ListRowsModel's roles: a compact ItemRow, with the date
// heading above the first row of each group (GroupStartRole). One layout serves painting, the
// size and the clicks. The size reads roles only and measures no text, so long lists lay out
// in time proportional to their rows alone.
//
// Clicks: a left click selects (and takes the keyboard), a double click selects and opens the
// item, a right click or Ctrl+click selects the row and asks for its context menu
// (contextMenuRequested), a click on the actions button opens or closes the actions menu; a click
// on a heading counts as one on the list's background. Moving over a row makes it
// AppModel::hoveredRow.
class ItemRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The list's inset from the view's sides.
    static constexpr int sidePadding = 10;

    ItemRowDelegate(AppModel &model, ListModel &list, QObject *parent = nullptr);

    // The height a date heading adds above its row.
    static int headingHeight();
    // Space under the last row (the list's bottom padding and whatever shows there).
    int trailingSpace() const { return m_trailingSpace; }
    void setTrailingSpace(int space);

    // The row proper inside an item's rectangle: below its heading, inset at the sides.
    QRectF rowRect(const QRect &itemRect, const QModelIndex &index) const;
    // The row's actions button, where it would be drawn.
    QRectF actionsRect(const QRect &itemRect, const QModelIndex &index) const;
    ItemRowContent content(const QModelIndex &index) const;
    ItemRow::State state(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    // A right click or Ctrl+click on the row, at a screen position.
    void contextMenuRequested(const QString &id, const QPoint &global);

private:
    void paintHeading(QPainter &painter, const QRect &itemRect, const QString &label,
                      const QPalette &palette) const;

    AppModel &m_model;
    QPointer<ListModel> m_list;
    mutable ShortLabelCache m_dateLabels;
    int m_trailingSpace = 0;
};

} // namespace mavix
