#pragma once

#include "find/searchresultsmodel.h"

#include <QRectF>
#include <QStyledItemDelegate>

namespace mavix {

// Draws every line of the find results from one layout, which serves painting and sizes alike:
// the state messages, the section headers (with the busy note) and the hit rows.
//
// A hit row: its tile (28), then the title (semibold, one line; secondary ink for a partial
// hit), the gist (at most two lines) and a meta line of the site and the first three tags, on a
// rounded highlight (radius 7) that shows the selection, else the hover. Every text is drawn as
// plain text.
class HitRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr qreal rowInset = 6; // the highlight's distance from the list's sides
    static constexpr qreal rowPadX = 12;
    static constexpr qreal rowPadY = 8;
    static constexpr qreal tileSize = 28;
    static constexpr qreal highlightRadius = 7;
    static constexpr int shownTags = 3;

    // Where each part of a line goes, for a line `width` wide.
    struct Layout
    {
        qreal height = 0;
        QRectF highlight; // hit rows: the rounded background
        QRectF tile;
        QRectF title;
        QRectF gist;
        QRectF meta;
        QRectF symbol; // the no-results symbol
        QRectF text; // messages and headers: the main text
        QRectF subtitle; // the no-results hint
        QRectF spinner; // a header's busy note
        QRectF note;
    };
    static Layout layout(const ResultEntry &entry, qreal width);
    // The meta line's parts: the site, then at most three tags.
    static QStringList metaParts(const Hit &hit);

    explicit HitRowDelegate(QObject *parent = nullptr);

    // Whether the selected hit is drawn as selected.
    void setHighlight(bool highlight) { m_highlight = highlight; }
    // The angle of the busy note's turning arc.
    void setSpinnerAngle(qreal degrees) { m_spinnerAngle = degrees; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    void paintHit(QPainter &painter, const ResultEntry &entry, const Layout &parts,
                  const QStyleOptionViewItem &option) const;
    void paintHeader(QPainter &painter, const ResultEntry &entry, const Layout &parts,
                     const QPalette &palette) const;
    void paintMessage(QPainter &painter, const ResultEntry &entry, const Layout &parts,
                      const QPalette &palette) const;

    bool m_highlight = true;
    qreal m_spinnerAngle = 0;
};

} // namespace mavix
