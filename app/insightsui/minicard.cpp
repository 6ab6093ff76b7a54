/*
 * Shows one saved item as a pressable card whose height follows its width. A child face widget in
 * the button's content layout passes size questions, painting and resizes back to the card.
 * Measuring goes through heightFor and painting through layoutFor; both take their geometry from
 * placed, so the height a layout is given matches what is drawn. Results are kept per width until
 * a font changes. The picture comes from a shared loader, at once if cached, otherwise through
 * pictureFinished, which fades it in over the letter tile.
 */
#include "insightsui/minicard.h"

#include "insights/insightsmath.h"
#include "insightsui/blockbehaviour.h"
#include "insightsui/blockpainting.h"
#include "records/tile.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textfits.h"
#include "ui/textstyle.h"
#include "ui/tileiconloader.h"
#include "ui/tileview.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace mavix {

namespace {

constexpr int padding = 8;
constexpr int columnGap = 10;
constexpr int lineGap = 2;
constexpr int metaGap = 5;
constexpr int siteTileSide = 14;
constexpr qreal cardCornerRadius = 10;
constexpr qreal thumbnailRadius = 8;
// The text column never gets narrower than this, however narrow the card.
constexpr int narrowestColumn = 80;
// The title and the gist take at most this many lines each.
constexpr int maxTextLines = 2;

QFont badgeFont()
{
    QFont font = textFont(TextStyle::mini, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    return font;
}
QFont titleFont()
{
    return textFont(TextStyle::body, QFont::Medium);
}
QFont gistFont()
{
    return textFont(TextStyle::callout);
}
QFont metaFont()
{
    return textFont(TextStyle::detail);
}

const Animation &pictureFade()
{
    static const Animation fade {Animation::Curve::EaseOut, 0.1};
    return fade;
}

// Absent and empty text count alike. Measuring, placing and wrapping the gist all use this one
// test, so they agree on whether its line and gap exist.
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

class MiniCardFace : public QWidget
{
public:
    explicit MiniCardFace(MiniCard *card)
        : QWidget(card)
        , m_card(card)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override
    {
        return QSize(preferredWidth, heightForWidth(preferredWidth));
    }
    QSize minimumSizeHint() const override
    {
        // The narrowest card is 8 + 56 + 10 + 80 + 8 = 162 wide, which leaves the text column
        // exactly its least width.
        const int width = padding + MiniCard::thumbnailSide + columnGap + narrowestColumn + padding;
        return QSize(width, heightForWidth(width));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_card->heightFor(width); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_card->paintFace(painter, rect());
    }
    // The site tile is a real child widget and not painted by the face, so it has to be moved
    // whenever the face changes size.
    void resizeEvent(QResizeEvent *) override { m_card->placeSiteTile(rect()); }

private:
    static constexpr int preferredWidth = 320;
    MiniCard *m_card;
};

MiniCard::MiniCard(const InsightCard &card, const std::optional<QString> &badge,
                   std::function<void(const QString &)> onOpen, QWidget *parent)
    : PressButton(cardCornerRadius, parent)
    , m_card(card)
    , m_badge(badge.value_or(QString()))
    , m_date(card.at ? InsightsMath::longDate(*card.at, QLocale()) : QString())
    , m_usesPicture(card.image && TileIconLoader::isFetchable(*card.image))
    , m_behaviour(new BlockBehaviour(this))
{
    // The action keeps its own copy of the id, since the card passed in may be gone by the time of
    // a click.
    const QString id = card.id;
    // Without a callback the action itself is left empty. Wrapping an empty function in the lambda
    // would make a press throw.
    m_behaviour->setAction(onOpen ? std::function<void()>([onOpen, id] { onOpen(id); })
                                  : std::function<void()>());
    auto *face = new MiniCardFace(this);
    contentLayout()->addWidget(face);
    // The tile is a child of the face, so placeSiteTile can position it in the face's own
    // coordinates.
    if (card.site)
        m_siteTile = new TileView(*card.site, card.icon, siteTileSide, true, face);

    QStringList spoken;
    // Empty parts are skipped so that no stray commas are read out: a card with just a badge "2
    // years ago" and the title "Tea" is spoken as "2 years ago, Tea".
    for (const QString &part : {m_badge, card.title, card.site.value_or(QString()), m_date,
                                card.dead == 1 ? QStringLiteral("link gone") : QString()}) {
        if (!part.isEmpty())
            spoken.append(part);
    }
    setAccessibleName(spoken.join(QStringLiteral(", ")));

    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // Repainting the button also repaints the face above it. The empty overload list picks the
    // update() that takes no arguments.
    connect(&m_fade, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    if (!m_usesPicture)
        return;
    TileIconLoader &loader = TileIconLoader::pictures();
    // A cached null image is an answer too: the letter tile stays and nothing is requested. A
    // cached picture is shown at full strength from the first paint, without a fade.
    if (const std::optional<QImage> known = loader.cached(*card.image)) {
        if (!known->isNull()) {
            m_picture = *known;
            m_fade.jumpTo(1);
        }
        return;
    }
    // Connected before the request, so that an answer given during the call itself is not missed.
    connect(&loader, &TileIconLoader::finished, this, &MiniCard::pictureFinished);
    loader.request(*card.image);
}

QString MiniCard::tileName() const
{
    // A site that is present but empty still wins over the title.
    return m_card.site.value_or(m_card.title);
}

// With a site, a date and a dead link both texts start with the separator; without a site the date
// stands bare, and without a date as well "link gone" does.
MiniCard::MetaTexts MiniCard::metaTexts() const
{
    const QString separator = QStringLiteral("· ");
    MetaTexts texts;
    // The site tile stands first even for an empty site.
    bool preceded = m_card.site.has_value();
    if (m_card.at) {
        texts.date = (preceded ? separator : QString()) + m_date;
        preceded = true;
    }
    if (m_card.dead == 1)
        texts.gone = (preceded ? separator : QString()) + QStringLiteral("link gone");
    return texts;
}

void MiniCard::pictureFinished(const QString &address, bool loaded)
{
    // The loader is shared, so answers for other cards' pictures arrive here too.
    if (address != m_card.image.value_or(QString()))
        return;
    // One answer is enough, whether it succeeded or failed; after it the card stops hearing about
    // other pictures. On failure the letter tile simply stays.
    disconnect(&TileIconLoader::pictures(), &TileIconLoader::finished, this,
               &MiniCard::pictureFinished);
    if (!loaded)
        return;
    if (const std::optional<QImage> image = TileIconLoader::pictures().cached(address))
        m_picture = *image;
    m_fade.animateTo(1, pictureFade(), MotionPolicy::InstantOr);
    update();
}

MiniCard::Layout MiniCard::layoutFor(int width) const
{
    // The width is the only key, so whatever else the layout depends on must either stay fixed
    // after construction, as the card's texts do, or clear the kept layouts, as a font change
    // does.
    return m_layouts.get(width, [&] { return computeLayout(width); });
}

int MiniCard::heightFor(int width) const
{
    // A full layout for this width already holds the height. Otherwise counting lines is enough,
    // as placed needs no more than their numbers.
    if (const Layout *laidOut = m_layouts.find(width))
        return laidOut->height;
    return m_heights.get(width, [&] {
        const int column = columnWidth(width);
        const int gistLines = present(m_card.gist)
            ? blockpainting::lineCount(*m_card.gist, gistFont(), column, maxTextLines)
            : 0;
        return placed(width,
                      blockpainting::lineCount(m_card.title, titleFont(), column, maxTextLines),
                      gistLines)
            .height;
    });
}

bool MiniCard::event(QEvent *event)
{
    // The texts' fonts follow the application's font.
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange) {
        // Both stores still hold sizes measured with the old font. They are emptied before the
        // base class handles the event, so that a layout pass it sets off measures afresh.
        m_layouts.clear();
        m_heights.clear();
    }
    return PressButton::event(event);
}

int MiniCard::columnWidth(int width)
{
    // A width of 320 gives 320 - 74 - 8 = 238. A width of 150 would give 68, so 80 is used and the
    // column runs past the card's right edge.
    return std::max(narrowestColumn, width - (padding + thumbnailSide + columnGap) - padding);
}

MiniCard::Layout MiniCard::placed(int width, int titleLines, int gistLines) const
{
    Layout layout;
    layout.thumbnail = QRect(padding, padding, thumbnailSide, thumbnailSide);
    const int left = padding + thumbnailSide + columnGap;
    const int column = columnWidth(width);
    int y = padding;
    if (!m_badge.isEmpty()) {
        layout.badge = QRect(left, y, column, QFontMetrics(badgeFont()).height());
        // QRect's bottom() is the last row inside the rectangle, so 1 is added to reach the first
        // free one.
        y = layout.badge.bottom() + 1 + lineGap;
    }
    layout.titleRect = QRect(left, y, column, QFontMetrics(titleFont()).height() * titleLines);
    y += layout.titleRect.height() + lineGap;
    // Without a gist neither its lines nor the gap after it take up room.
    if (present(m_card.gist)) {
        layout.gistRect = QRect(left, y, column, QFontMetrics(gistFont()).height() * gistLines);
        y += layout.gistRect.height() + lineGap;
    }
    // The line is at least as tall as the site tile, even when the font is smaller.
    layout.meta = QRect(left, y, column, std::max(siteTileSide, QFontMetrics(metaFont()).height()));
    y = layout.meta.bottom() + 1;
    // The thumbnail sets the least height, 8 + 56 + 8 = 72: text ending at 50 still gives 72,
    // while text ending at 90 gives 98.
    layout.height = std::max(y, padding + thumbnailSide) + padding;
    return layout;
}

MiniCard::Layout MiniCard::computeLayout(int width) const
{
    const int column = columnWidth(width);
    const QStringList title
        = blockpainting::wrappedLines(m_card.title, titleFont(), column, maxTextLines);
    const QStringList gist = present(m_card.gist)
        ? blockpainting::wrappedLines(*m_card.gist, gistFont(), column, maxTextLines)
        : QStringList();
    // The texts are wrapped first because the rectangles are sized from the number of lines that
    // came out.
    Layout layout = placed(width, int(title.size()), int(gist.size()));
    layout.title = title;
    layout.gist = gist;
    const QFont meta = metaFont();
    const MetaTexts texts = metaTexts();
    // Measured once per layout, so that a repaint need not measure again. The date and "link gone"
    // are measured with their separators, exactly as paintMeta draws them.
    layout.siteWidth = blockpainting::textWidth(meta, m_card.site.value_or(QString()));
    layout.dateWidth = blockpainting::textWidth(meta, texts.date);
    layout.goneWidth = blockpainting::textWidth(meta, texts.gone);
    return layout;
}

void MiniCard::placeSiteTile(const QRect &face)
{
    if (m_siteTile) {
        const QRect meta = layoutFor(face.width()).meta;
        m_siteTile->move(meta.left(), meta.top() + (meta.height() - siteTileSide) / 2);
    }
}

void MiniCard::paintThumbnail(QPainter &painter, const QRectF &square)
{
    // The clip, the opacity and the render hint set below must not leak into the rest of the card,
    // so the painter's state is restored at the end.
    painter.save();
    QPainterPath clip = painting::roundedRect(square, thumbnailRadius);
    painter.setClipPath(clip);
    const QString name = tileName();
    // The letter tile is painted every time, under the picture, so it shows while the picture
    // loads, shines through during the fade and remains if loading fails.
    painter.fillRect(square, TileView::tileColor(name));
    painter.setFont(textFont(TextStyle::title1, QFont::DemiBold));
    painter.setPen(Qt::white);
    painter.drawText(square, Qt::AlignCenter, Tile::letter(name));
    if (!m_picture.isNull() && m_fade.value() > 0) {
        // Fills the square, aspect kept, the overflow clipped.
        const QSizeF scaled
            = QSizeF(m_picture.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        // A picture of 200 by 100 is scaled to 112 by 56 and centred on the 56-point square, which
        // cuts 28 off each side.
        QRectF target(QPointF(), scaled);
        target.moveCenter(square.center());
        painter.setOpacity(m_fade.value());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
    }
    painter.restore();
}

void MiniCard::paintMeta(QPainter &painter, const Layout &layout)
{
    const QRect &line = layout.meta;
    const QFont font = metaFont();
    painter.setFont(font);
    const MetaTexts meta = metaTexts();
    int x = line.left();
    // Draws one text and moves x past it and a gap. A text that is empty or has no room left is
    // skipped without moving x; one given less than its natural width is elided on the right.
    const auto piece = [&](const QString &text, int natural, const QColor &color, int width) {
        if (text.isEmpty() || width <= 0)
            return;
        painter.setPen(color);
        TextFits::drawLine(painter, QRect(x, line.top(), width, line.height()),
                           Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                           width >= natural ? text : TextFits::elidedRight(font, text, width));
        x += width + metaGap;
    };
    const QColor faint = Palette::inkFaint.resolved(this);
    if (m_card.site) {
        // Steps over the tile, which is its own widget, even when the site's text is empty.
        x += siteTileSide + metaGap;
        // The site gives way first: the date and the warning keep their room.
        int reserved = 0;
        for (const int width : {layout.dateWidth, layout.goneWidth}) {
            if (width > 0)
                reserved += width + metaGap;
        }
        // In a card 320 wide the line ends at 312 and the site starts at 74 + 14 + 5 = 93. A date
        // of 90 and a warning of 60 reserve 95 + 65 = 160, which leaves the site 59; a longer name
        // is elided to that.
        const int room = line.right() + 1 - x - reserved;
        piece(*m_card.site, layout.siteWidth, faint, std::min(layout.siteWidth, room));
    }
    // If even the reserved room is lacking, the date takes what is left first, and the warning is
    // shortened or dropped.
    piece(meta.date, layout.dateWidth, faint, std::min(layout.dateWidth, line.right() + 1 - x));
    piece(meta.gone, layout.goneWidth, Palette::danger.resolved(this),
          std::min(layout.goneWidth, line.right() + 1 - x));
}

void MiniCard::paintFace(QPainter &painter, const QRect &face)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal hover = m_behaviour->hoverAmount();
    const QRectF card = face;
    // The fill's opacity follows the hover amount, so at rest the card has no visible background.
    painting::fillRounded(painter, card, cardCornerRadius,
                          Palette::hover.withOpacity(hover).resolved(this));
    if (hover > 0)
        painting::strokeInside(painter, card, cardCornerRadius, 1,
                               Palette::line.withOpacity(hover).resolved(this));

    // Taken from the same width as in placeSiteTile, so the tile and the painted meta line stay
    // aligned.
    const Layout layout = layoutFor(face.width());
    paintThumbnail(painter, layout.thumbnail);

    const auto drawLines = [&](const QStringList &lines, const QRect &area, const QFont &font,
                               const QColor &color) {
        painter.setFont(font);
        painter.setPen(color);
        // The same line height that placed multiplied by the number of lines, so the lines exactly
        // fill their area.
        const int lineHeight = QFontMetrics(font).height();
        for (qsizetype i = 0; i < lines.size(); ++i)
            TextFits::drawLine(
                painter,
                QRect(area.left(), area.top() + int(i) * lineHeight, area.width(), lineHeight),
                Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
    };
    // The badge is given one line in placed, so it is fitted to the column instead of wrapped.
    if (!m_badge.isEmpty())
        drawLines({blockpainting::fitted(badgeFont(), m_badge, layout.badge.width())}, layout.badge,
                  badgeFont(), intentColor(QStringLiteral("read")).resolved(this));
    drawLines(layout.title, layout.titleRect, titleFont(), Palette::ink.resolved(this));
    drawLines(layout.gist, layout.gistRect, gistFont(), Palette::inkSecondary.resolved(this));
    paintMeta(painter, layout);
}

} // namespace mavix
