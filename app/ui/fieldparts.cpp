/*
 * Provides the small widgets of a text field: a painted symbol, a clear button, an elided line and
 * an entry that grows with its text. In the entry, an edit, a resize or a new prompt leads to
 * contentsChanged, which counts the lines and sets the scroll bar policy. When the clamped count
 * differs from m_shownLines, it asks for a new layout and emits heightChanged. The size hint then
 * turns that count into pixels.
 */
#include "ui/fieldparts.h"

#include "ui/painting.h"
#include "ui/symbols.h"
#include "ui/textstyle.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace mavix {

namespace {

constexpr TextStyle staticLineStyle = TextStyle::body;

} // namespace

SymbolView::SymbolView(qreal size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks on the symbol reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void SymbolView::setColor(const PaletteColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize SymbolView::sizeHint() const
{
    // Leaves a pixel on each side of the symbol: a size of 12 gives a square of 14.
    const int side = qCeil(m_size) + 2;
    return QSize(side, side);
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(painter, QRectF(rect()), m_symbol, m_size, m_color.resolved(this));
}

ClearButton::ClearButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Clear"));
    setToolTip(tr("Clear"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ClearButton::sizeHint() const
{
    return QSize(16, 16);
}

void ClearButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(painter, QRectF(rect()), QStringLiteral("xmark.circle.fill"), 12,
                   Palette::inkFaint.resolved(this));
}

StaticLine::StaticLine(QWidget *parent)
    : QWidget(parent)
{
    setFont(textFont(staticLineStyle));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StaticLine::setText(const QString &text, const PaletteColor &color)
{
    m_text = text;
    m_color = color;
    update();
}

QSize StaticLine::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(m_text), fontMetrics().height());
}

QSize StaticLine::minimumSizeHint() const
{
    // With no minimum width a narrow row can shrink the line, and paintEvent elides what no longer
    // fits.
    return QSize(0, fontMetrics().height());
}

void StaticLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color.resolved(this));
    // A line break would start a second line: show it as a space.
    QString line = m_text;
    line.replace(u'\n', u' ');
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(line, Qt::ElideRight, width()));
}

GrowingTextEdit::GrowingTextEdit(int minimumLines, int maximumLines, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_minimumLines(minimumLines)
    , m_maximumLines(maximumLines)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next widget and is not typed into the text.
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, &GrowingTextEdit::contentsChanged);
    // A scroll can come from the editor itself as the cursor moves, so text that fits is put back
    // at once. Resetting the bar may raise this signal again, but the bar then already stands at 0
    // and the exchange ends.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &, int scrolled) {
        if (scrolled != 0)
            showFromTheTopWhenItFits();
    });
    // Records the starting count, so heightChanged is emitted only once the height really differs
    // from it.
    m_shownLines = visibleLines();
}

void GrowingTextEdit::setPrompt(const QString &prompt)
{
    setPlaceholderText(prompt);
    // A new prompt leaves the document untouched and sends no change signal, so the height is
    // worked out again by hand.
    contentsChanged();
}

// The lines of the prompt as the entry draws it, wrapped at word boundaries in its width.
int GrowingTextEdit::promptLines() const
{
    // Without a prompt or a usable width there is nothing to wrap, and one line is assumed.
    const int width = viewport()->width();
    if (placeholderText().isEmpty() || width <= 0)
        return 1;
    QTextLayout layout(placeholderText(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return std::max(1, lines);
}

int GrowingTextEdit::contentLines() const
{
    if (document()->isEmpty())
        return promptLines();
    int lines = 0;
    // Counts wrapped lines, not paragraphs. A block that is not laid out yet reports no lines and
    // is taken as one.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return lines;
}

int GrowingTextEdit::visibleLines() const
{
    // Keeps the bounds in order, which std::clamp requires. A range of 1 to 5 shows 7 lines as 5,
    // and a minimum of 3 with a maximum of 2 gives 3.
    const int low = std::max(1, m_minimumLines);
    return std::clamp(contentLines(), low, std::max(low, m_maximumLines));
}

qreal GrowingTextEdit::lineHeight() const
{
    // The document lays lines out a little taller than the font's line spacing; measure it.
    const QTextBlock first = document()->begin();
    const QTextLayout *layout = first.layout();
    if (layout && layout->lineCount() > 0)
        return layout->lineAt(0).height();
    return QFontMetricsF(font()).height();
}

QSize GrowingTextEdit::sizeHint() const
{
    // Rounds up after multiplying, so that no part of the last line is lost: 3 lines of 17.5 need
    // 53 pixels, before margins.
    const int height = qCeil(visibleLines() * lineHeight() + 2 * document()->documentMargin())
        + contentsMargins().top() + contentsMargins().bottom();
    return QSize(QPlainTextEdit::sizeHint().width(), height);
}

QSize GrowingTextEdit::minimumSizeHint() const
{
    // The minimum height equals the preferred one, so a crowded layout does not squeeze the entry
    // below its lines.
    return QSize(0, sizeHint().height());
}

void GrowingTextEdit::resizeEvent(QResizeEvent *event)
{
    // The base class must handle the new size first, because the line counts below depend on the
    // wrapping it sets.
    QPlainTextEdit::resizeEvent(event);
    // A new width wraps the text anew.
    contentsChanged();
    showFromTheTopWhenItFits();
}

void GrowingTextEdit::contentsChanged()
{
    // Scrolling only once the text has outgrown the largest height.
    setVerticalScrollBarPolicy(contentLines() > m_maximumLines ? Qt::ScrollBarAsNeeded
                                                               : Qt::ScrollBarAlwaysOff);
    const int lines = visibleLines();
    // Most edits keep the line count, and stopping here spares the surrounding layout a pass for
    // each of them.
    if (lines == m_shownLines)
        return;
    m_shownLines = lines;
    updateGeometry();
    emit heightChanged();
}

// The entry counts a line as shown only with a pixel to spare below it, so text that fits in
// it exactly (or came in while it was lower: a paste) would scroll its first line away.
void GrowingTextEdit::showFromTheTopWhenItFits()
{
    if (contentLines() <= m_maximumLines)
        verticalScrollBar()->setValue(0);
}

} // namespace mavix
