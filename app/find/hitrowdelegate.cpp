/*
 * Measures and paints the lines of the find results. For a given entry and width, layout() works
 * out a rectangle for each part, in coordinates that start at the line's own top left corner;
 * sizeHint takes the height from it, and paint moves the painter to the line and hands the
 * rectangles to paintHit, paintHeader or paintMessage. A part that is absent keeps an empty
 * rectangle, which paintHit uses as its test for the gist and the meta line. The entries come from
 * a SearchResultsModel, which must be the index's direct model: with another one nothing is drawn.
 */
#include "find/hitrowdelegate.h"

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/plaintooltip.h"
#include "ui/symbols.h"
#include "ui/textstyle.h"
#include "ui/tileview.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>
#include <QtMath>

#include <algorithm>

namespace mavix {

namespace {

// Distances are in logical pixels. They are fractional because layout() adds them to font heights,
// and only sizeHint rounds the result.
constexpr qreal hitColumnGap = 10;
constexpr qreal hitLineGap = 2;
constexpr qreal hitMetaGap = 6;
constexpr qreal messagePad = 16;
constexpr qreal headerPadTop = 12;
constexpr qreal headerPadBottom = 4;
constexpr qreal headerNoteGap = 6;
constexpr qreal spinnerSide = 10;
constexpr qreal noResultsTop = 30;
constexpr qreal noResultsSymbol = 32;
constexpr qreal noResultsGap = 8;
constexpr int gistLines = 2;

// Each text has one font function, used for both measuring and drawing. A font changed in only one
// of the two places would cut text off or leave gaps.
QFont hitTitleFont()
{
    return textFont(TextStyle::body, QFont::DemiBold);
}
QFont hitGistFont()
{
    return textFont(TextStyle::detail);
}
QFont hitMetaFont()
{
    return textFont(TextStyle::mini);
}
QFont resultCalloutFont()
{
    return textFont(TextStyle::callout);
}
QFont resultHeaderFont()
{
    // The letter spacing belongs to the font, so the label width measured in layout() already
    // includes it.
    QFont font = textFont(TextStyle::subheadline, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}
QFont resultNoteFont()
{
    return textFont(TextStyle::caption);
}
QFont noResultsTitleFont()
{
    return textFont(TextStyle::title3, QFont::DemiBold);
}

// How high `text` stands when wrapped to `width`.
qreal wrappedHeight(const QString &text, const QFont &font, qreal width)
{
    // The box is made far taller than a text will need, so that only the width limits the
    // wrapping. The width is kept at 1 or more for very narrow lists.
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, std::max<qreal>(width, 1), 1e6),
                      Qt::TextWordWrap | Qt::AlignLeft, text)
        .height();
}

// The number of lines `text` takes at `width`, at most `limit`, and the text cut to them (the
// last shown line ends in "…" when more follows).
std::pair<int, QString> firstLines(const QString &text, const QFont &font, qreal width, int limit)
{
    const qreal lineWidth = std::max<qreal>(width, 1);
    QTextLayout lines(text, font);
    QList<int> starts;
    lines.beginLayout();
    // Lays out up to one line more than `limit`, which is enough to tell that text is left over
    // without wrapping a long gist to its end. With a limit of 2, three starts mean that the text
    // must be cut, while one or two mean that it fits.
    while (starts.size() <= limit) {
        QTextLine line = lines.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        starts << line.textStart();
    }
    lines.endLayout();
    if (starts.size() <= limit)
        return {int(starts.size()), text};
    // Everything from the start of the last allowed line is folded into one line and elided.
    // simplified() turns line breaks in that tail into spaces, which keeps it from taking further
    // lines. The text before it stays as it was.
    const int lastStart = starts.at(limit - 1);
    const QString last = QFontMetricsF(font).elidedText(text.mid(lastStart).simplified(),
                                                        Qt::ElideRight, lineWidth);
    return {limit, text.left(lastStart) + last};
}

qreal lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

} // namespace

HitRowDelegate::HitRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QStringList HitRowDelegate::metaParts(const Hit &hit)
{
    QStringList parts;
    // Both a missing and an empty site are left out, so that no blank part takes up a gap. A hit
    // with a site and five tags gives four parts, one without a site gives three. layout() tests
    // the same list to decide whether there is a meta line.
    if (hit.site && !hit.site->isEmpty())
        parts << *hit.site;
    parts << hit.tags.mid(0, shownTags);
    return parts;
}

HitRowDelegate::Layout HitRowDelegate::layout(const ResultEntry &entry, qreal width)
{
    Layout parts;
    switch (entry.kind) {
    case ResultEntry::Kind::HitRow: {
        // The highlight's height stays 0 until the text below has been measured. At a width of 400
        // it runs from 6 to 394, the tile from 18 to 46, and the text from 56 to 382, so it is 326
        // wide.
        parts.highlight = QRectF(rowInset, 0, std::max<qreal>(0, width - 2 * rowInset), 0);
        const qreal left = parts.highlight.left() + rowPadX;
        parts.tile = QRectF(left, rowPadY, tileSize, tileSize);
        const qreal textLeft = parts.tile.right() + hitColumnGap;
        const qreal textWidth = std::max<qreal>(1, parts.highlight.right() - rowPadX - textLeft);
        // y holds the bottom of the last part placed. The gist and the meta line move it down only
        // when they exist, so a missing one leaves no gap.
        qreal y = rowPadY;
        parts.title = QRectF(textLeft, y, textWidth, lineHeight(hitTitleFont()));
        y = parts.title.bottom();
        if (entry.hit.gist && !entry.hit.gist->isEmpty()) {
            const int lines
                = firstLines(*entry.hit.gist, hitGistFont(), textWidth, gistLines).first;
            // Height is counted in line spacings, which include the leading between lines, for the
            // one or two lines that firstLines reports. paintHit calls it again with the same
            // width and limit, so the drawn text matches this box.
            parts.gist = QRectF(textLeft, y + hitLineGap, textWidth,
                                lines * QFontMetricsF(hitGistFont()).lineSpacing());
            y = parts.gist.bottom();
        }
        if (!metaParts(entry.hit).isEmpty()) {
            parts.meta = QRectF(textLeft, y + hitLineGap, textWidth, lineHeight(hitMetaFont()));
            y = parts.meta.bottom();
        }
        // The tile sets the least height: a hit with just a short title is still 8 + 28 + 8 = 44
        // high.
        const qreal content = std::max(y, parts.tile.bottom()) + rowPadY;
        parts.highlight.setHeight(content);
        parts.height = content;
        break;
    }
    case ResultEntry::Kind::Header: {
        const qreal textHeight = lineHeight(resultHeaderFont());
        const QFontMetricsF metrics(resultHeaderFont());
        // Measured in capitals because paintHeader draws it so. The 2 extra pixels are slack for
        // the label's box.
        const qreal labelWidth = metrics.horizontalAdvance(entry.text.toUpper()) + 2;
        parts.text = QRectF(messagePad, headerPadTop, labelWidth, textHeight);
        if (entry.busyNote) {
            // The spinner is centred on the label's height, and the note begins 6 + 10 + 6 = 22 to
            // the right of the label. The note's width falls to 0 when a long label leaves no
            // room. The header is equally high with and without the note, so the rows below stay
            // put when it comes and goes.
            parts.spinner
                = QRectF(parts.text.right() + headerNoteGap,
                         parts.text.center().y() - spinnerSide / 2, spinnerSide, spinnerSide);
            const qreal noteLeft = parts.spinner.right() + headerNoteGap;
            parts.note = QRectF(noteLeft, headerPadTop,
                                std::max<qreal>(0, width - messagePad - noteLeft), textHeight);
        }
        parts.height = headerPadTop + textHeight + headerPadBottom;
        break;
    }
    case ResultEntry::Kind::NoResults: {
        const qreal inner = std::max<qreal>(1, width - 2 * messagePad);
        // Stacked from the top: the symbol ends at 30 + 32 = 62 and the title starts 8 lower, at
        // 70. The subtitle follows the title's wrapped height, so a long title pushes it down.
        parts.symbol
            = QRectF((width - noResultsSymbol) / 2, noResultsTop, noResultsSymbol, noResultsSymbol);
        const qreal titleHeight = wrappedHeight(SearchResultsModel::noResultsTitle(entry.text),
                                                noResultsTitleFont(), inner);
        parts.text = QRectF(messagePad, parts.symbol.bottom() + noResultsGap, inner, titleHeight);
        const qreal subtitleHeight
            = wrappedHeight(SearchResultsModel::noResultsSubtitle, resultCalloutFont(), inner);
        parts.subtitle = QRectF(messagePad, parts.text.bottom() + 4, inner, subtitleHeight);
        parts.height = parts.subtitle.bottom() + messagePad;
        break;
    }
    case ResultEntry::Kind::Hint:
    case ResultEntry::Kind::Failure: {
        // The padding is the same on all four sides, so the line is 32 higher than its wrapped
        // text.
        const qreal inner = std::max<qreal>(1, width - 2 * messagePad);
        parts.text = QRectF(messagePad, messagePad, inner,
                            wrappedHeight(entry.text, resultCalloutFont(), inner));
        parts.height = parts.text.bottom() + messagePad;
        break;
    }
    }
    return parts;
}

QSize HitRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *results = qobject_cast<const SearchResultsModel *>(index.model());
    if (!results)
        return {};
    // A view may ask before the option has a width, and 600 then stands in. The height is rounded
    // up so that the last pixels of a fractional layout are not clipped. It holds for this width
    // only: text wraps differently at another.
    const qreal width = option.rect.width() > 0 ? option.rect.width() : 600;
    return QSize(int(width), qCeil(layout(results->entry(index.row()), width).height));
}

void HitRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    const auto *results = qobject_cast<const SearchResultsModel *>(index.model());
    if (!results)
        return;
    const ResultEntry &entry = results->entry(index.row());
    const Layout parts = layout(entry, option.rect.width());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The clip is set before the translation because option.rect is in the view's coordinates,
    // while the layout's rectangles start at 0, 0.
    painter->setClipRect(option.rect);
    painter->translate(option.rect.topLeft());
    switch (entry.kind) {
    case ResultEntry::Kind::HitRow: {
        QStyleOptionViewItem state = option;
        // The selected look follows the results model's selection, not the view's own: the flag is
        // overwritten in a copy of the option, so a State_Selected set by the view has no effect.
        // Hover still comes from the view.
        const bool selected = m_highlight && entry.hitIndex == results->selection();
        state.state.setFlag(QStyle::State_Selected, selected);
        paintHit(*painter, entry, parts, state);
        break;
    }
    case ResultEntry::Kind::Header:
        paintHeader(*painter, entry, parts, option.palette);
        break;
    default:
        paintMessage(*painter, entry, parts, option.palette);
        break;
    }
    painter->restore();
}

void HitRowDelegate::paintHit(QPainter &painter, const ResultEntry &entry, const Layout &parts,
                              const QStyleOptionViewItem &option) const
{
    const QPalette &palette = option.palette;
    const Hit &hit = entry.hit;
    // Selection wins over hover, so a selected row looks the same with the pointer on it.
    if (option.state.testFlag(QStyle::State_Selected))
        painting::fillRounded(painter, parts.highlight, highlightRadius,
                              Palette::pressed.resolved(palette));
    else if (option.state.testFlag(QStyle::State_MouseOver))
        painting::fillRounded(painter, parts.highlight, highlightRadius,
                              Palette::hover.resolved(palette));

    TileView::paint(painter, parts.tile, hit.tileKey(), hit.icon, true, palette);

    painter.setFont(hitTitleFont());
    painter.setPen((hit.partial ? Palette::inkSecondary : Palette::ink).resolved(palette));
    painter.drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(hitTitleFont())
                         .elidedText(hit.displayTitle(), Qt::ElideRight, parts.title.width()));

    const QColor faint = Palette::inkFaint.resolved(palette);
    // A gist rectangle that is not empty implies that the hit has a gist, which makes the
    // dereference below valid.
    if (!parts.gist.isEmpty()) {
        painter.setFont(hitGistFont());
        painter.setPen(faint);
        painter.drawText(
            parts.gist, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
            firstLines(*hit.gist, hitGistFont(), parts.gist.width(), gistLines).second);
    }
    if (!parts.meta.isEmpty()) {
        painter.setFont(hitMetaFont());
        painter.setPen(faint);
        const QFontMetricsF metrics(hitMetaFont());
        qreal x = parts.meta.left();
        // Parts are drawn one after another, each with the room left by those before it. With the
        // line running from 56 to 382, a first part 100 wide puts the next at 162 with 220 left.
        // The part that does not fit is elided, and the loop ends once no room remains.
        for (const QString &part : metaParts(hit)) {
            const qreal room = parts.meta.right() - x;
            if (room <= 0)
                break;
            const QString shown = metrics.elidedText(part, Qt::ElideRight, room);
            painter.drawText(QRectF(x, parts.meta.top(), room, parts.meta.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            x += metrics.horizontalAdvance(shown) + hitMetaGap;
        }
    }
}

void HitRowDelegate::paintHeader(QPainter &painter, const ResultEntry &entry, const Layout &parts,
                                 const QPalette &palette) const
{
    const QColor faint = Palette::inkFaint.resolved(palette);
    painter.setFont(resultHeaderFont());
    painter.setPen(faint);
    painter.drawText(parts.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     entry.text.toUpper());
    if (!entry.busyNote)
        return;
    QPen arc(faint, 1.5);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Drawn 1 inside its box, as half of the 1.5 wide pen falls outside the circle.
    const QRectF circle = parts.spinner.adjusted(1, 1, -1, -1);
    // QPainter takes angles in sixteenths of a degree, counter-clockwise. The minus sign makes a
    // growing angle turn the arc clockwise, and the span of 270 degrees leaves a quarter open.
    painter.drawArc(circle, int(-m_spinnerAngle * 16), 270 * 16);
    painter.setFont(resultNoteFont());
    painter.setPen(faint);
    painter.drawText(parts.note, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     SearchResultsModel::busyNoteText);
}

void HitRowDelegate::paintMessage(QPainter &painter, const ResultEntry &entry, const Layout &parts,
                                  const QPalette &palette) const
{
    // Serves the three kinds without rows of their own style. Fonts and word wrap match those
    // measured in layout(); centring does not change a text's height.
    if (entry.kind == ResultEntry::Kind::NoResults) {
        Symbols::paint(painter, parts.symbol, QStringLiteral("magnifyingglass"), noResultsSymbol,
                       Palette::inkFaint.resolved(palette));
        painter.setFont(noResultsTitleFont());
        painter.setPen(Palette::ink.resolved(palette));
        painter.drawText(parts.text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         SearchResultsModel::noResultsTitle(entry.text));
        painter.setFont(resultCalloutFont());
        painter.setPen(Palette::inkSecondary.resolved(palette));
        painter.drawText(parts.subtitle, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         SearchResultsModel::noResultsSubtitle);
        return;
    }
    painter.setFont(resultCalloutFont());
    const PaletteColor color
        = entry.kind == ResultEntry::Kind::Failure ? Palette::danger : Palette::inkFaint;
    painter.setPen(color.resolved(palette));
    painter.drawText(parts.text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, entry.text);
}

// A hit's tip: its whole title and where it comes from, as plain text.
bool HitRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto *results = qobject_cast<const SearchResultsModel *>(index.model());
    if (!results || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const ResultEntry &entry = results->entry(index.row());
    if (entry.kind != ResultEntry::Kind::HitRow) {
        // Hides a tip left over from a hit row when the pointer has moved on to a header or
        // message. Returning true ends the event here.
        QToolTip::hideText();
        return true;
    }
    QString tip = entry.hit.displayTitle();
    if (entry.hit.site && !entry.hit.site->isEmpty())
        tip += QStringLiteral("\n") + *entry.hit.site;
    QToolTip::showText(event->globalPos(), plainToolTip(tip), view);
    return true;
}

} // namespace mavix
