#pragma once

#include "appcore/sidebaritem.h"
#include "ui/textstyle.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QStyledItemDelegate>

namespace mavix {

class AnimatedValue;

// Where the parts of one sidebar line go inside its rectangle. One layout serves painting,
// size hints and clicks.
struct SidebarRowLayout
{
    // What a click at a point does.
    enum class Region { none, caret, label };

    // The highlight's rounded rectangle (rows and headers).
    QRectF body;
    // The tree lines' frame (16 a level); the drawing reaches 8 further into the body.
    QRectF treeLines;
    // The 12-wide slot before the label: a symbol, or the disclosure chevron.
    QRectF leading;
    bool leadingIsChevron = false;
    QRectF dot;
    QRectF text;
    QRectF note;
    QRectF trailing;
    QString trailingText;
    // Where a click runs the line's stop.
    QRectF labelArea;

    Region regionAt(const QPointF &point) const;
};

// Draws every kind of sidebar line: rows with their dots, symbols, counts, hints and tree lines,
// section headers, captions of the filter results and notes. Disclosure chevrons turn with the
// layout spring.
class SidebarRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 28;
    static constexpr int headerHeight = 24;
    static constexpr int headerTopPadding = 8;
    static constexpr qreal treeIndent = 16;

    explicit SidebarRowDelegate(QObject *parent = nullptr);
    ~SidebarRowDelegate() override;

    // The layout of a line in `rect`; `emphasised` (cursor or current) sets the label medium.
    static SidebarRowLayout layout(const SidebarItem &item, const QRectF &rect, bool emphasised,
                                   const QFont &base);
    // The height of a line at a width (notes wrap).
    static int height(const SidebarItem &item, int width, const QFont &base);
    // A font of the base family at a pixel size and weight.
    static QFont font(const QFont &base, TextStyle style, QFont::Weight weight);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The chevron's turn of a line, in degrees (90 open); what paint draws now.
    qreal chevronAngle(const QString &id) const;

private:
    void paintRow(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                  const SidebarItem &item) const;
    void paintHeader(QPainter &painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index, const SidebarItem &item) const;
    void paintCaption(QPainter &painter, const QStyleOptionViewItem &option,
                      const SidebarItem &item) const;
    void paintChevron(QPainter &painter, const QRectF &slot, const QString &id, bool open,
                      qreal size, const QColor &color, const QWidget *widget) const;
    static void paintTreeLines(QPainter &painter, const QRectF &frame, const QList<bool> &lines,
                               const QColor &color);

    // One turning chevron a line id; made at the first paint, so a line that appears open
    // does not turn.
    mutable QHash<QString, AnimatedValue *> m_chevrons;
};

} // namespace mavix
