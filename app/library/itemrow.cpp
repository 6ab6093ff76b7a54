/*
 * Measures and paints a list row in two forms: a compact row on one line, and a phone row with a
 * title line, up to two lines of second text and a line of tags. For the compact row,
 * compactLayout gives every part its rectangle and paintCompact draws into those. For the phone
 * row, phoneHeight and paintPhone walk the same lines separately, so a change to a font, gap or
 * condition in one has to be made in the other. Nothing is kept between calls, and both paint
 * methods save and restore the painter.
 */
#include "library/itemrow.h"

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/textfits.h"
#include "ui/textstyle.h"
#include "ui/tileview.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace mavix {

namespace {

constexpr qreal sidePadding = 10;
constexpr qreal gap = 12;
constexpr qreal metaGap = 4;
constexpr qreal compactTile = 20;
constexpr qreal phoneTile = 28;
constexpr qreal chipSquare = 6;
constexpr qreal chipSquareGap = 5;
constexpr qreal chipPaddingX = 6;
constexpr qreal chipPaddingY = 1;

// The weight changes how wide a title runs, so measuring and drawing a title have to pass the same
// read flag.
QFont titleFont(TextStyle style, bool read)
{
    return textFont(style, read ? QFont::Normal : QFont::DemiBold);
}

QFont metaFont()
{
    return textFont(TextStyle::detail);
}

PaletteColor badgeColor(ItemRowContent::BadgeTone tone)
{
    return tone == ItemRowContent::BadgeTone::Warning ? Palette::danger : Palette::inkFaint;
}

// The width of a chip: optional square, name (at most chipNameMaxWidth), padding.
qreal chipWidth(const ItemRowContent::Chip &chip, const QFont &font)
{
    const qreal name
        = std::min(TextFits::advance(font, ItemRow::oneLine(chip.name)), ItemRow::chipNameMaxWidth);
    // The square brings its gap with it: a name 40 wide, if chipNameMaxWidth allows it, gives 6 +
    // 6 + 5 + 40 + 6 = 63 with a square and 52 without.
    const qreal square = chip.intent ? chipSquare + chipSquareGap : 0;
    return std::ceil(chipPaddingX * 2 + square + name);
}

// The compact row's meta parts, in order: the badge, then the two chips.
struct MetaParts
{
    std::optional<ItemRowContent::Badge> badge;
    QList<ItemRowContent::Chip> chips;
};

// Both compactLayout, for the width, and paintCompact, for the drawing, take their parts from
// here, so the room reserved matches what is drawn.
MetaParts metaParts(const ItemRowContent &content)
{
    MetaParts parts {content.badge, {}};
    if (const auto chip = content.intentChip())
        parts.chips << *chip;
    if (const auto chip = content.plainChip())
        parts.chips << *chip;
    return parts;
}

// Gaps stand only between parts: a badge 30 wide with chips of 50 and 40 takes 120 + 4 * 2 = 128.
// Without parts the result is 0, which compactLayout tests before it sets a gap aside for them.
qreal metaWidth(const MetaParts &parts)
{
    const QFont font = metaFont();
    qreal width = 0;
    int count = 0;
    if (parts.badge) {
        width += std::ceil(TextFits::advance(font, parts.badge->text));
        ++count;
    }
    for (const ItemRowContent::Chip &chip : parts.chips) {
        width += chipWidth(chip, font);
        ++count;
    }
    return count > 0 ? width + metaGap * (count - 1) : 0;
}

// Draws a compact chip when boxed, with outline and padding, or a bare phone tag otherwise. The
// name takes the painter's current font and pen, so callers set both first; the font has to be
// metaFont, since the name is cut to length with that one.
void paintChip(QPainter &painter, const QRectF &box, const ItemRowContent::Chip &chip, bool boxed,
               const QPalette &palette)
{
    qreal x = box.left() + (boxed ? chipPaddingX : 0);
    if (boxed)
        painting::strokeInside(painter, box, 5, 1, Palette::line.resolved(palette));
    if (chip.intent) {
        const QRectF square(x, box.center().y() - chipSquare / 2, chipSquare, chipSquare);
        painting::fillRounded(painter, square, 2, intentColor(chip.tone).resolved(palette));
        x += chipSquare + (boxed ? chipSquareGap : 4);
    }
    // A boxed name stops at the padding or at chipNameMaxWidth, whichever comes first. A bare tag
    // has no such cap and may fill its box to the right edge.
    const qreal nameRoom = boxed
        ? std::min(box.right() - chipPaddingX - x, ItemRow::chipNameMaxWidth)
        : box.right() - x;
    const QString name = TextFits::elidedRight(metaFont(), ItemRow::oneLine(chip.name), nameRoom);
    TextFits::drawLine(painter, QRectF(x, box.top(), nameRoom + 1, box.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
}

// Moves x on by the same widths and gaps that metaWidth adds up, so the last part ends at the
// right edge of the meta rectangle. A different step here would push chips into the actions or
// leave a hole.
void paintMeta(QPainter &painter, const QRectF &meta, const MetaParts &parts,
               const QPalette &palette)
{
    const QFont font = metaFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    qreal x = meta.left();
    if (parts.badge) {
        const qreal width = std::ceil(TextFits::advance(font, parts.badge->text));
        painter.setPen(badgeColor(parts.badge->tone).resolved(palette));
        TextFits::drawLine(painter, QRectF(x, meta.top(), width + 1, meta.height()),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           parts.badge->text);
        x += width + metaGap;
    }
    // The text height is rounded up before the padding is added: 14.3 gives 15 + 2 = 17. The chip
    // is then centred on the row's middle.
    const qreal chipHeight = std::ceil(metrics.height()) + 2 * chipPaddingY;
    for (const ItemRowContent::Chip &chip : parts.chips) {
        const qreal width = chipWidth(chip, font);
        const QRectF box(x, meta.center().y() - chipHeight / 2, width, chipHeight);
        painter.setPen(Palette::inkSecondary.resolved(palette));
        paintChip(painter, box, chip, true, palette);
        x += width + metaGap;
    }
}

// The title run, then two spaces and the second text in a fainter colour, on one line cut at
// the tail.
void paintTitleLine(QPainter &painter, const QRectF &box, const ItemRowContent &content,
                    TextStyle style, const QPalette &palette)
{
    const QFont first = titleFont(style, content.read);
    const QString title = ItemRow::oneLine(content.title);
    const QString shownTitle = TextFits::elidedRight(first, title, box.width());
    painter.setFont(first);
    painter.setPen((content.read ? Palette::inkSecondary : Palette::ink).resolved(palette));
    TextFits::drawLine(painter, box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       shownTitle);
    // A title that had to be cut has already used the line, so the second text follows only a
    // title shown whole.
    if (content.secondText.isEmpty() || shownTitle != title)
        return;
    const qreal used = TextFits::advance(first, title);
    const QFont second = textFont(style);
    const qreal room = box.width() - used;
    const QString rest = TextFits::elidedRight(
        second, QStringLiteral("  ") + ItemRow::oneLine(content.secondText), room);
    // In a narrow rest of the line the cut can leave just the two leading spaces or a lone
    // ellipsis, which would say nothing, so it is not drawn.
    if (rest.trimmed().isEmpty() || rest.trimmed() == QStringLiteral("…"))
        return;
    painter.setFont(second);
    painter.setPen(Palette::inkFaint.resolved(palette));
    TextFits::drawLine(painter, QRectF(box.left() + used, box.top(), room, box.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, rest);
}

// The colour a compact row is filled with: its selection, else its hover, else none.
std::optional<PaletteColor> rowFill(const ItemRow::State &state)
{
    if (state.selected)
        return state.strength == SelectionStrength::Strong ? Palette::rowSelected
                                                           : Palette::rowSelectedSoft;
    if (state.hovered)
        return Palette::rowHover;
    return std::nullopt;
}

void paintActions(QPainter &painter, const QRectF &box, bool menuOpen, const QPalette &palette)
{
    if (menuOpen)
        painting::fillRounded(painter, box, 6, Palette::pressed.resolved(palette));
    const PaletteColor symbol = menuOpen ? Palette::ink : Palette::inkFaint;
    Symbols::paint(painter, box, QStringLiteral("ellipsis"), 13, symbol.resolved(palette));
}

} // namespace

namespace {

// Tabs count as breaks too, so that a single line holds none of them.
bool breaksLine(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
        || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

QString ItemRow::oneLine(const QString &text)
{
    // Most texts have no breaks: they are shared, not copied.
    if (std::none_of(text.cbegin(), text.cend(), breaksLine))
        return text;
    // Each break becomes one space of its own, so the length stays the same: a carriage return
    // followed by a line feed turns into two spaces. Writing to the copy detaches it, and the
    // caller's text is left alone.
    QString line = text;
    for (QChar &c : line) {
        if (breaksLine(c))
            c = QLatin1Char(' ');
    }
    return line;
}

// Places date, actions and meta from the right edge inward, each measured from the one before, and
// gives the title what is left. On the other side, in a row starting at 0, the tile spans 10 to 30
// and the title begins at 42.
ItemRow::CompactLayout ItemRow::compactLayout(const QRectF &row, const ItemRowContent &content)
{
    CompactLayout layout;
    const qreal midY = row.center().y();
    const qreal left = row.left() + sidePadding;
    const qreal right = row.right() - sidePadding;
    layout.tile = QRectF(left, midY - compactTile / 2, compactTile, compactTile);

    // The least width keeps the parts before the date in line from row to row while dates are
    // short; a longer date widens the column in its own row only.
    const qreal dateWidth = std::max(
        dateMinWidth, std::ceil(TextFits::advance(textFont(TextStyle::callout), content.date)));
    layout.date = QRectF(right - dateWidth, row.top(), dateWidth, row.height());
    // The actions get their room whether or not they are shown, so the title does not change its
    // width when they appear.
    layout.actions
        = QRectF(layout.date.left() - gap - actionsSize.width(), midY - actionsSize.height() / 2,
                 actionsSize.width(), actionsSize.height());
    const qreal meta = metaWidth(metaParts(content));
    qreal titleRight = layout.actions.left() - gap;
    if (meta > 0) {
        layout.meta = QRectF(titleRight - meta, row.top(), meta, row.height());
        titleRight = layout.meta.left() - gap;
    } else {
        // Without meta parts the rectangle has no width and no second gap is taken, so the title
        // reaches up to one gap before the actions.
        layout.meta = QRectF(titleRight, row.top(), 0, row.height());
    }
    const qreal titleLeft = layout.tile.right() + gap;
    // In a very narrow row the right-hand parts can pass the title's start; the width then stops
    // at 0 instead of going negative.
    layout.title
        = QRectF(titleLeft, row.top(), std::max<qreal>(0, titleRight - titleLeft), row.height());
    return layout;
}

void ItemRow::paintCompact(QPainter &painter, const QRectF &row, const ItemRowContent &content,
                           const State &state, const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill is painted first because the tile, texts and actions are drawn on top of it.
    const std::optional<PaletteColor> fill = rowFill(state);
    if (fill)
        painting::fillRounded(painter, row, cornerRadius, fill->resolved(palette));
    const CompactLayout layout = compactLayout(row, content);
    // The tile lies inside the row: on its fill, else on the list's canvas.
    TileView::paintOver(painter, layout.tile, content.tileKey, content.tileIcon, true, palette,
                        fill.value_or(Palette::canvas).resolved(palette));
    paintTitleLine(painter, layout.title, content, TextStyle::body, palette);
    paintMeta(painter, layout.meta, metaParts(content), palette);
    if (state.showsActions())
        paintActions(painter, layout.actions, state.menuOpen, palette);
    painter.setFont(textFont(TextStyle::callout));
    painter.setPen(Palette::inkFaint.resolved(palette));
    TextFits::drawLine(painter, layout.date, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                       content.date);
    painter.restore();
}

namespace {

constexpr qreal phonePaddingX = 10;
constexpr qreal phonePaddingY = 8;
constexpr qreal phoneLineGap = 2;

// Wraps the second text to the width, keeps at most two lines and joins them with a line feed, so
// the text can be drawn without wrapping it again. The line count goes to `lines`, from which both
// the row's height and the text's rectangle are worked out.
QString phoneSecondText(const ItemRowContent &content, qreal width, int *lines)
{
    const QFont font = textFont(TextStyle::body);
    QTextLayout layout(content.secondText, font);
    layout.beginLayout();
    QString shown;
    int count = 0;
    const QFontMetricsF metrics(font);
    while (count < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the line's length is read, since it decides how much text
        // the line takes.
        line.setLineWidth(width);
        QString piece = content.secondText.mid(line.textStart(), line.textLength());
        ++count;
        const bool more = line.textStart() + line.textLength() < content.secondText.size();
        // The second line is cut from all the text that remains, so that the ellipsis falls near
        // the right edge. With 100 characters and lines ending after 40 and 75, the piece to cut
        // is characters 40 to 99.
        if (count == 2 && more)
            piece = metrics.elidedText(
                piece + content.secondText.mid(line.textStart() + line.textLength()),
                Qt::ElideRight, width);
        shown += (shown.isEmpty() ? QString() : QStringLiteral("\n")) + piece.trimmed();
    }
    layout.endLayout();
    *lines = count;
    return shown;
}

// Asked by both phoneHeight and paintPhone, so room for the line is made exactly when it is
// painted.
bool hasThirdLine(const ItemRowContent &content)
{
    return !content.tags.isEmpty() || content.badge.has_value();
}

} // namespace

qreal ItemRow::phoneHeight(const ItemRowContent &content, qreal width)
{
    // The same width that paintPhone gets from its rectangles: for a row 360 wide, 360 - 20 - 28 -
    // 10 = 302. If they differed, the text could wrap to another number of lines than the height
    // allows for.
    const qreal textWidth = width - 2 * phonePaddingX - phoneTile - 10;
    qreal height = std::ceil(QFontMetricsF(titleFont(TextStyle::rowTitle, content.read)).height());
    if (!content.secondText.isEmpty()) {
        int lines = 0;
        phoneSecondText(content, textWidth, &lines);
        height
            += phoneLineGap + lines * std::ceil(QFontMetricsF(textFont(TextStyle::body)).height());
    }
    if (hasThirdLine(content))
        height += phoneLineGap + 1 + std::ceil(QFontMetricsF(metaFont()).height());
    // A title of 20, two text lines of 18 and a third line of 15 make 20 + 38 + 18 = 76, and 92
    // with the padding, unless phoneMinHeight is larger.
    return std::max(phoneMinHeight, height + 2 * phonePaddingY);
}

void ItemRow::paintPhone(QPainter &painter, const QRectF &row, const ItemRowContent &content,
                         const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = row.adjusted(phonePaddingX, phonePaddingY, -phonePaddingX, -phonePaddingY);
    TileView::paint(painter, QRectF(inner.left(), inner.top() + 1, phoneTile, phoneTile),
                    content.tileKey, content.tileIcon, true, palette);
    const qreal left = inner.left() + phoneTile + 10;
    const qreal width = inner.right() - left;
    qreal y = inner.top();

    // Title and date on the first line.
    const QFont dateFont = textFont(TextStyle::callout);
    const qreal dateWidth = std::ceil(QFontMetricsF(dateFont).horizontalAdvance(content.date));
    const qreal titleHeight
        = std::ceil(QFontMetricsF(titleFont(TextStyle::rowTitle, content.read)).height());
    // The second text has lines of its own here, so it is cleared from the copy; otherwise
    // paintTitleLine would also set it beside the title.
    ItemRowContent titleOnly = content;
    titleOnly.secondText.clear();
    // The date keeps its full width, and the title gives way, ending 8 before it.
    paintTitleLine(painter, QRectF(left, y, std::max<qreal>(0, width - dateWidth - 8), titleHeight),
                   titleOnly, TextStyle::rowTitle, palette);
    painter.setFont(dateFont);
    painter.setPen(Palette::inkFaint.resolved(palette));
    painter.drawText(QRectF(inner.right() - dateWidth, y, dateWidth, titleHeight),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, content.date);
    y += titleHeight;

    if (!content.secondText.isEmpty()) {
        int lines = 0;
        const QString text = phoneSecondText(content, width, &lines);
        const QFont font = textFont(TextStyle::body);
        const qreal height = lines * std::ceil(QFontMetricsF(font).height());
        y += phoneLineGap;
        painter.setFont(font);
        painter.setPen(Palette::inkFaint.resolved(palette));
        painter.drawText(QRectF(left, y, width, height), Qt::AlignLeft | Qt::AlignTop, text);
        y += height;
    }

    if (hasThirdLine(content)) {
        y += phoneLineGap + 1;
        const QFont font = metaFont();
        const QFontMetricsF metrics(font);
        const qreal height = std::ceil(metrics.height());
        painter.setFont(font);
        qreal x = left;
        // At most two tags are drawn; further ones are passed over without a mark.
        for (qsizetype i = 0; i < std::min<qsizetype>(2, content.tags.size()); ++i) {
            const ItemRowContent::Chip &chip = content.tags.at(i);
            // Follows the bare form in paintChip: a name 30 wide behind a square needs 30 + 6 + 4
            // = 40, and the next tag starts 48 further on.
            const qreal tagWidth = std::ceil(metrics.horizontalAdvance(oneLine(chip.name)))
                + (chip.intent ? chipSquare + 4 : 0);
            painter.setPen(Palette::inkFaint.resolved(palette));
            paintChip(painter, QRectF(x, y, std::min(tagWidth, inner.right() - x), height), chip,
                      false, palette);
            x += tagWidth + 8;
        }
        // The badge comes last here, unlike in the compact row, and gets whatever room the tags
        // have left, down to none.
        if (content.badge) {
            painter.setPen(badgeColor(content.badge->tone).resolved(palette));
            painter.drawText(QRectF(x, y, std::max<qreal>(0, inner.right() - x), height),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             content.badge->text);
        }
    }
    painter.restore();
}

} // namespace mavix
