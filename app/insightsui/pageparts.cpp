/*
 * Supplies the building blocks the insights pages are put together from: text labels, sections,
 * tile areas, card lists, a scrolling page column, and two widgets that draw their own text. The
 * helpers mostly return widgets or layouts without a parent, and the caller takes them over by
 * adding them to a layout. SpansText sends both measuring and painting through layoutSpans, so the
 * size it reports is that of the text it draws. Group roles for assistive tools come from a
 * factory that installRole registers and that recognises widgets by class and object name.
 */
#include "insightsui/pageparts.h"

#include "insights/insightsmath.h"
#include "insightsui/insightsection.h"
#include "insightsui/minicard.h"
#include "insightsui/stattile.h"
#include "ui/flowlayout.h"
#include "ui/handlescrollbar.h"
#include "ui/painting.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace mavix {

namespace {

// Qt asks with the object's class name and then with those of its base classes, so classes derived
// from InsightsGroup match too. A null answer leaves the object to other factories.
QAccessibleInterface *insightsGroupFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // A section counts as a group once it has an object name, which container gives it; an unnamed
    // one keeps its usual role.
    const bool group = className == QLatin1String("mavix::InsightsGroup")
        || (className == QLatin1String("mavix::InsightSection") && !object->objectName().isEmpty());
    if (group)
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    return nullptr;
}

// The spans laid out as one paragraph within a width; the layout's lines are positioned.
struct SpansLayout
{
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
};

SpansLayout layoutSpans(const QList<SpansText::Span> &spans, qreal width, const QWidget *widget)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const SpansText::Span &span : spans) {
        QTextLayout::FormatRange range;
        // Each range starts where the text so far ends: "12" followed by " saves" gives the ranges
        // 0 to 2 and 2 to 8. The start must be taken before the span's text is appended.
        range.start = int(text.size());
        range.length = int(span.text.size());
        range.format.setFont(span.font);
        range.format.setForeground(span.color.resolved(widget));
        formats << range;
        text += span.text;
    }
    SpansLayout result {
        std::make_unique<QTextLayout>(text, spans.isEmpty() ? QFont() : spans.first().font), 0};
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    result.layout->setTextOption(option);
    result.layout->setFormats(formats);
    result.layout->beginLayout();
    // An invalid line means the text is used up. Each line needs its width before the next is
    // created, since the width decides where the next begins.
    for (;;) {
        QTextLine line = result.layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, result.height));
        // Lines can differ in height when their fonts do, so the position is summed up and not
        // computed from the line's number.
        result.height += line.height();
    }
    result.layout->endLayout();
    return result;
}

} // namespace

QFont PageParts::headlineFont()
{
    return textFont(TextStyle::largeTitle, QFont::DemiBold, TextDesign::serif);
}

QFont PageParts::headlineSentenceFont()
{
    return textFont(TextStyle::body, QFont::Normal, TextDesign::serif);
}

QVBoxLayout *PageParts::column(QWidget *owner, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

TextLabel *PageParts::faintText(const QString &text, TextStyle style)
{
    // The label has no parent until the caller adds it to a layout.
    return new WrappingLabel(text, style, QFont::Normal, Palette::inkFaint);
}

TextLabel *PageParts::stateText(const QString &text, const QString &identifier)
{
    TextLabel *label = faintText(text, TextStyle::body);
    label->setObjectName(identifier);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 40, 0, 40);
    return label;
}

void PageParts::place(QBoxLayout *layout, QWidget *widget)
{
    // Out of the layout of the content it stood in last, which is about to go.
    if (QWidget *previous = widget->parentWidget(); previous && previous->layout())
        previous->layout()->removeWidget(widget);
    layout->addWidget(widget);
    // A widget that was hidden explicitly stays hidden when it moves to a new parent, so it has to
    // be shown again.
    widget->show();
}

void PageParts::setShown(QWidget *widget, bool shown)
{
    // Showing a widget without a parent would open it as a window of its own. Instead the mark of
    // an earlier explicit hide is removed, so that the widget appears along with the parent it
    // gets later.
    if (!shown)
        widget->hide();
    else if (widget->parentWidget())
        widget->show();
    else
        widget->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}

InsightSection *PageParts::section(const QString &title, const QString &note, QWidget *content)
{
    if (note.isEmpty())
        return new InsightSection(title, static_cast<QWidget *>(nullptr), content);
    return new InsightSection(title, note, content);
}

InsightSection *PageParts::container(const QString &identifier, InsightSection *section)
{
    // The factory has to be in place before an assistive tool first asks about the section, and
    // the name set next is what the factory looks for.
    InsightsGroup::installRole();
    section->setObjectName(identifier);
    return section;
}

QWidget *PageParts::tileArea(const QString &identifier, const QList<TileSpec> &tiles, bool compact)
{
    auto *area = new QWidget;
    area->setObjectName(identifier);
    if (compact) {
        auto *grid = new QGridLayout(area);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(8);
        for (int i = 0; i < tiles.size(); ++i) {
            const TileSpec &tile = tiles[i];
            // Two tiles per row: index 3 goes to row 1, column 1. With an odd number of tiles the
            // last row's right cell stays empty.
            grid->addWidget(new StatTile(tile.value, tile.label, tile.help, true, tile.action),
                            i / 2, i % 2);
        }
        // Equal stretch shares out the width evenly, whatever the tiles contain.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        return area;
    }
    auto *flow = new FlowLayout(8, area);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const TileSpec &tile : tiles)
        flow->addWidget(new StatTile(tile.value, tile.label, tile.help, false, tile.action));
    return area;
}

QHBoxLayout *PageParts::headline(QWidget *number, const QFont &numberFont, QWidget *sentence,
                                 const QFont &sentenceFont)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(number, 0, Qt::AlignTop);
    auto *sentenceBox = new QVBoxLayout;
    // Pushes the sentence down until its first baseline meets the number's: ascents of 34 and 14
    // give a margin of 20. If the sentence has the larger ascent the margin stays 0.
    sentenceBox->setContentsMargins(
        0, std::max(0, QFontMetrics(numberFont).ascent() - QFontMetrics(sentenceFont).ascent()), 0,
        0);
    sentenceBox->addWidget(sentence);
    // Takes up the spare height below, so that the sentence is not centred away from that
    // baseline.
    sentenceBox->addStretch();
    row->addLayout(sentenceBox, 1);
    return row;
}

QScrollArea *PageParts::pageScroll(const QString &identifier, int padding, int spacing,
                                   QVBoxLayout **stack)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(identifier);
    scroll->setFrameShape(QFrame::NoFrame);
    // The canvas follows the viewport's width, so the content rewraps when the page narrows; there
    // is no horizontal scroll bar to reach anything wider.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll step repaints the handle's way only, not the whole groove.
    scroll->setVerticalScrollBar(new HandleScrollBar(Qt::Vertical));
    scroll->viewport()->setAutoFillBackground(false);
    auto *canvas = new QWidget;
    auto *centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(canvas);
    // On a wider page the column stops growing and the layout centres it: a canvas of 1400 leaves
    // 160 on each side.
    column->setMaximumWidth(1080);
    centring->addWidget(column);
    *stack = new QVBoxLayout(column);
    (*stack)->setContentsMargins(padding, padding, padding, padding);
    (*stack)->setSpacing(spacing);
    // Set only after the canvas has its layout, as QScrollArea requires for the content to show.
    // The scroll area then owns the canvas, and the caller fills the column through the returned
    // stack.
    scroll->setWidget(canvas);
    return scroll;
}

QList<InsightBars::Row> PageParts::siteRows(const QList<InsightsMainRecords::SiteCount> &sites)
{
    QList<InsightBars::Row> rows;
    for (const InsightsMainRecords::SiteCount &site : sites)
        rows.append({site.name, site.name, site.n, site.ic, std::nullopt, true});
    return rows;
}

QList<InsightBars::Row> PageParts::nameRows(const QList<NameCount> &names)
{
    QList<InsightBars::Row> rows;
    for (const NameCount &name : names)
        rows.append({name.name, name.name, name.n, std::nullopt, std::nullopt, true});
    return rows;
}

QWidget *PageParts::stack(int spacing, QVBoxLayout **layout)
{
    // The holder goes back to the caller without a parent, while its layout is handed out through
    // the pointer, which must not be null.
    auto *holder = new QWidget;
    *layout = column(holder, spacing);
    return holder;
}

MiniCard *PageParts::ageCard(const InsightCard &card, const QDateTime &now, const QTimeZone &zone,
                             const std::function<void(const QString &)> &openItem)
{
    const QString age = InsightsMath::yearsAgo(card.at, now, zone);
    // An empty age becomes no badge.
    return new MiniCard(card, age.isEmpty() ? std::nullopt : std::optional<QString>(age), openItem);
}

QWidget *PageParts::cardList(const QList<InsightCard> &cards, const QDateTime &now,
                             const QTimeZone &zone,
                             const std::function<void(const QString &)> &openItem)
{
    QVBoxLayout *layout = nullptr;
    QWidget *list = stack(8, &layout);
    for (const InsightCard &card : cards)
        layout->addWidget(ageCard(card, now, zone, openItem));
    return list;
}

InsightsGroup::InsightsGroup(const QString &identifier, QWidget *parent)
    : QWidget(parent)
{
    installRole();
    setObjectName(identifier);
}

void InsightsGroup::installRole()
{
    // The static's initialiser runs once, so the factory is registered a single time however many
    // groups and sections call this.
    static const bool installed = [] {
        QAccessible::installFactory(insightsGroupFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

SpansText::SpansText(const QList<Span> &spans, QWidget *parent)
    : QWidget(parent)
    , m_spans(spans)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The text is painted, not held by a label, so assistive tools need it as the widget's name.
    setAccessibleName(text());
}

QString SpansText::text() const
{
    QString whole;
    for (const Span &span : m_spans)
        whole += span.text;
    return whole;
}

QSize SpansText::sizeHint() const
{
    if (!m_natural) {
        // The width is so large that word wrapping does not come into play. The result is rounded
        // up, 101.3 to 102, because a width cut to 101 would push the last word onto a second
        // line.
        const SpansLayout laid = layoutSpans(m_spans, 1e6, this);
        const qreal width
            = laid.layout->lineCount() > 0 ? laid.layout->lineAt(0).naturalTextWidth() : 0;
        m_natural = QSize(int(std::ceil(width)), int(std::ceil(laid.height)));
    }
    return *m_natural;
}

QSize SpansText::minimumSizeHint() const
{
    // The least height is that for the present width, so it changes as the widget is resized. A
    // width of 0 is measured as 1.
    return QSize(0, heightForWidth(std::max(1, width())));
}

int SpansText::heightForWidth(int width) const
{
    return m_heights.get(width, [&] {
        return int(std::ceil(layoutSpans(m_spans, std::max(1, width), this).height));
    });
}

bool SpansText::event(QEvent *event)
{
    // A new font or another screen can change the text's measurements, so both the natural size
    // and the heights kept per width are dropped before the base class reacts.
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::ScreenChangeInternal) {
        m_natural.reset();
        m_heights.clear();
    }
    return QWidget::event(event);
}

void SpansText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Laid out anew for each paint, which also resolves the colours at that moment; a change of
    // palette therefore needs no more than a repaint.
    layoutSpans(m_spans, width(), this).layout->draw(&painter, QPointF(0, 0));
}

FittedText::FittedText(const QString &text, const QFont &font, const PaletteColor &color,
                       QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
{
    setFont(font);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont FittedText::fontAt(int width) const
{
    const qreal natural = QFontMetricsF(m_font).horizontalAdvance(m_text);
    // The second test covers empty text, whose width of 0 would otherwise be divided by below.
    if (natural <= width || natural <= 0)
        return m_font;
    QFont smaller = m_font;
    const qreal scale = std::max(leastScale, qreal(width) / natural);
    // Text 200 wide in a 40-pixel font gets 30 pixels at a width of 150, provided leastScale
    // allows 0.75. The font must be set in pixels: one set in points reports a pixel size of -1
    // and would shrink to 1.
    smaller.setPixelSize(std::max(1, int(std::floor(m_font.pixelSize() * scale))));
    return smaller;
}

QString FittedText::shownAt(int width) const
{
    // The ellipsis comes in where shrinking stops at leastScale and the text is still too wide.
    return QFontMetrics(fontAt(width)).elidedText(m_text, Qt::ElideRight, width);
}

QSize FittedText::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // The extra pixel makes up for rounding: a width of 100.4 may be reported as 100, and fontAt,
    // which compares the exact width, would then shrink text that was given its full hint.
    return QSize(metrics.horizontalAdvance(m_text) + 1, metrics.height());
}

QSize FittedText::minimumSizeHint() const
{
    // The width may go down to 0, since the text shrinks and is then elided. The height stays that
    // of the full-size font, on whose baseline the smaller text is drawn.
    return QSize(0, QFontMetrics(m_font).height());
}

void FittedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont shown = fontAt(width());
    painter.setFont(shown);
    painter.setPen(m_color.resolved(this));
    // On the full-size font's baseline, so a shrunk number still lines up with its neighbours.
    const int baseline = QFontMetrics(m_font).ascent();
    painter.drawText(QPoint(0, baseline), shownAt(width()));
}

} // namespace mavix
