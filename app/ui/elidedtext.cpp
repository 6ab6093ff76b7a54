/*
 * Draws text that is cut to fit, and answers layouts, tool tips and assistive technology about it.
 * Line breaking goes through layOut, which hands a single line to oneLine and wraps the rest with
 * QTextLayout. Painting, shownLines and isCut work from the same text area and line count, so the
 * tool tip agrees with what is drawn. Lines are worked out afresh on each call; only the width of
 * the flattened text is kept between calls. Setters that can change the size call updateGeometry,
 * while those that change only the look just repaint.
 */
#include "ui/elidedtext.h"

#include "ui/accessiblehiding.h"
#include "ui/painting.h"
#include "ui/plaintooltip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <QToolTip>
#include <QtMath>

#include <algorithm>

namespace mavix {

namespace {

// Asked anew on every question, so that a heading or a hiding set after the face was made
// still counts.
class ElidedTextAccessible : public QAccessibleWidget
{
public:
    explicit ElidedTextAccessible(ElidedText *text)
        : QAccessibleWidget(text, QAccessible::Client)
    {
    }
    QAccessible::Role role() const override
    {
        if (hidden())
            return QAccessible::NoRole;
        return elidedText()->isHeading() ? QAccessible::Heading : QAccessible::Client;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = state.invisible || hidden();
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        return hidden() ? QString() : QAccessibleWidget::text(kind);
    }

private:
    ElidedText *elidedText() const { return static_cast<ElidedText *>(widget()); }
    bool hidden() const { return isInvisibleToAccessibility(widget()); }
};

// The cast also takes subclasses such as SectionLabel. For other objects a null result lets Qt go
// on to its other factories.
QAccessibleInterface *elidedTextFactory(const QString &, QObject *object)
{
    if (auto *text = qobject_cast<ElidedText *>(object))
        return new ElidedTextAccessible(text);
    return nullptr;
}

void installElidedTextAccessibility()
{
    // A function-local static runs its initialiser once, so the factory is registered a single
    // time however many texts are made.
    static const bool installed = [] {
        QAccessible::installFactory(elidedTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

ElidedText::ElidedText(const QString &text, TextStyle style, QFont::Weight weight,
                       const PaletteColor &color, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_maxLines(std::max(1, maxLines))
{
    installElidedTextAccessibility();
    setFont(textFont(style, weight));
    // A single line has one right height, so it is fixed. Wrapped text may be squeezed down to
    // minimumSizeHint and then shows fewer lines.
    setSizePolicy(QSizePolicy::Preferred,
                  m_maxLines == 1 ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    m_text = text;
    setAccessibleName(text);
}

void ElidedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ElidedText::setColor(const PaletteColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ElidedText::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

void ElidedText::setHorizontalAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped because paintEvent adds its own vertical centring.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void ElidedText::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateGeometry();
    update();
}

void ElidedText::setWidestPreferred(int width)
{
    m_widestPreferred = width;
    updateGeometry();
}

void ElidedText::setHeading(bool heading)
{
    m_heading = heading;
}

qreal ElidedText::lineHeight() const
{
    return QFontMetricsF(font()).lineSpacing();
}

QString ElidedText::flatText() const
{
    QString flat = m_text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return flat;
}

int ElidedText::flatWidth() const
{
    // The stored measure is checked against the present text and font, so neither setText nor a
    // later setFont has to clear it.
    if (!m_flatMeasure || m_flatMeasure->text != m_text || m_flatMeasure->font != font())
        m_flatMeasure = FlatMeasure {m_text, font(), painting::textWidth(font(), flatText())};
    return m_flatMeasure->width;
}

ElidedText::Layout ElidedText::oneLine(int width) const
{
    const QString flat = flatText();
    Layout result;
    if (flat.isEmpty())
        return result;
    // A text that fits as drawn is never cut, whatever the rounding of the metrics.
    if (width >= flatWidth()) {
        result.lines.append(flat);
        return result;
    }
    // Padding wider than the widget makes the width negative, so it is raised to 0 before eliding.
    result.lines.append(fontMetrics().elidedText(flat, m_elideMode, std::max(width, 0)));
    result.cut = true;
    return result;
}

// Wrapped text with room for just one line also takes the oneLine path, so there it follows the
// elide mode and shows line breaks as spaces.
ElidedText::Layout ElidedText::layOut(int width, int lineCount) const
{
    if (lineCount == 1)
        return oneLine(width);
    Layout result;
    if (m_text.isEmpty() || width <= 0)
        return result;
    QString text = m_text;
    // QTextLayout starts a new line at a line separator but not at a newline character, so the
    // breaks are converted first.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(line);
        // One line beyond the limit is enough to know that the text goes on. With lineCount 2 the
        // loop stops at the third line, cut becomes true and two lines are shown.
        if (lines.size() > lineCount)
            break;
    }
    layout.endLayout();

    const auto lineText = [&text](const QTextLine &line) {
        // A line's range includes the separator that ended it and the spaces at a wrap, which
        // would shift centred or trailing text.
        return text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
    };
    result.cut = lines.size() > lineCount;
    const qsizetype shown = std::min<qsizetype>(lines.size(), lineCount);
    for (qsizetype i = 0; i < shown; ++i)
        result.lines.append(lineText(lines.at(i)));
    if (result.cut) {
        // The last shown line runs on with the rest of the text and ends in "…".
        QString rest = text.mid(lines.at(shown - 1).textStart());
        // Later line breaks become spaces, so the last shown line can run on past its own end.
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        result.lines.last()
            = QFontMetricsF(font()).elidedText(rest.simplified(), Qt::ElideRight, width);
        // The joined rest may fit the width and come back without an ellipsis. For "one", "two"
        // and "3" on separate lines with lineCount 2, the rest is "two 3", and the mark is added
        // here.
        if (!result.lines.last().endsWith(QChar(0x2026)))
            result.lines.last().append(QChar(0x2026));
    }
    return result;
}

QStringList ElidedText::lines(int width) const
{
    const int inner = width - m_padding.left() - m_padding.right();
    return layOut(inner, m_maxLines).lines;
}

int ElidedText::linesThatFit() const
{
    if (m_maxLines == 1)
        return 1;
    const int room = textArea().height();
    // Only whole lines count: a room of 50 at a line height of 18 gives 2. The clamp keeps at
    // least one line, even when the room is lower than that.
    const int fitting = int(room / lineHeight());
    return std::clamp(fitting, 1, m_maxLines);
}

QStringList ElidedText::shownLines() const
{
    return layOut(textArea().width(), linesThatFit()).lines;
}

bool ElidedText::isCut() const
{
    return layOut(textArea().width(), linesThatFit()).cut;
}

QRect ElidedText::textArea() const
{
    return contentsRect().marginsRemoved(m_padding);
}

int ElidedText::linesHeight(int width) const
{
    const int vertical = m_padding.top() + m_padding.bottom();
    if (m_maxLines == 1)
        return fontMetrics().height() + vertical;
    // Empty text yields no lines but still keeps the height of one, so the widget does not
    // collapse.
    const qsizetype count = std::max<qsizetype>(1, lines(width).size());
    return qCeil(lineHeight() * count) + vertical;
}

QSize ElidedText::sizeHint() const
{
    const int horizontal = m_padding.left() + m_padding.right();
    const int natural = flatWidth() + horizontal;
    // One line asks for all of its text, so a row with room to spare shows it whole.
    if (m_maxLines == 1)
        return QSize(std::min(natural, m_widestPreferred.value_or(natural)), linesHeight(0));
    // Wrapped text would take any width; where a layout needs one, it prefers at most
    // widestHint, and asks for the height of its lines at the width it has.
    const int preferred = std::min(natural, m_widestPreferred.value_or(widestHint));
    // The height belongs to the width the widget has now, and to the preferred width only while it
    // has none. Text 500 wide without a set preference prefers 320, yet at a present width of 200
    // it asks for the height of its lines at 200.
    return QSize(preferred, linesHeight(width() > 0 ? width() : preferred));
}

QSize ElidedText::minimumSizeHint() const
{
    const int vertical = m_padding.top() + m_padding.bottom();
    // The width may shrink to the padding alone, since any text can be cut.
    return QSize(m_padding.left() + m_padding.right(),
                 m_maxLines == 1 ? linesHeight(0) : qCeil(lineHeight()) + vertical);
}

void ElidedText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width may take another number of lines.
    if (m_maxLines != 1 && event->oldSize().width() != width())
        updateGeometry();
}

bool ElidedText::event(QEvent *event)
{
    // A cut text shows whole in its tip, unless the widget has a tip of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // This measures at the present size, so the tip appears just when the drawn text is cut.
        // Otherwise a tip still on show is taken away.
        if (isCut())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), plainToolTip(m_text),
                               this);
        else
            QToolTip::hideText();
        // The event is reported as handled so that QWidget does not process it as well.
        return true;
    }
    return QWidget::event(event);
}

void ElidedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color.resolved(this));
    const QRect area = textArea();
    if (m_maxLines == 1) {
        // Empty text has no lines, and value(0) then gives an empty string where an index would be
        // out of range.
        painter.drawText(area, m_alignment | Qt::AlignVCenter | Qt::TextSingleLine,
                         oneLine(area.width()).lines.value(0));
        return;
    }
    const qreal step = lineHeight();
    qreal y = area.top();
    for (const QString &line : shownLines()) {
        painter.drawText(QRectF(area.left(), y, area.width(), step), m_alignment | Qt::AlignVCenter,
                         line);
        // The position stays fractional, so rounding errors do not add up from line to line.
        y += step;
    }
}

// The text is upper-cased before it reaches the base class, so text() and the accessible name are
// upper-cased too. A later setText shows its text as given.
SectionLabel::SectionLabel(const QString &text, QWidget *parent)
    : ElidedText(text.toUpper(), TextStyle::caption2, QFont::DemiBold, Palette::inkFaint, 1, parent)
{
    QFont tracked = font();
    tracked.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    setFont(tracked);
}

ElidedText *headingText(const QString &text, TextStyle style, QFont::Weight weight,
                        const PaletteColor &color, QWidget *parent)
{
    auto *heading = new ElidedText(text, style, weight, color, 1, parent);
    heading->setHeading(true);
    // Replaces the Preferred width policy from the constructor, so the heading takes spare width
    // in its row.
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return heading;
}

} // namespace mavix
