#include "ui/wrappinglabel.h"

#include "ui/painting.h"
#include "ui/textstyle.h"

#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace mavix {

namespace {

// The widest line of a plain text: its line breaks, in the label's font.
int widestPlainLine(const QString &text, const QFont &font)
{
    int widest = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        widest = std::max(widest, painting::textWidth(font, line.toString()));
    return widest;
}

// The widest line of a rich text as a label shows it: its paragraphs and line breaks, each run
// measured in its own font (bold or larger runs) on top of the label's.
int widestRichLine(const QString &text, const QFont &font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(text);
    int widest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        int line = 0;
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            const QFont runFont = fragment.charFormat().font().resolve(font);
            const QStringList pieces = fragment.text().split(QChar::LineSeparator);
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0) {
                    widest = std::max(widest, line);
                    line = 0;
                }
                line += painting::textWidth(runFont, pieces.at(i));
            }
        }
        widest = std::max(widest, line);
    }
    return widest;
}

} // namespace

WrappingLabel::WrappingLabel(const QString &text, TextStyle style, QFont::Weight weight,
                             const PaletteColor &color, QWidget *parent)
    : TextLabel(text, style, weight, color, parent)
{
    setWordWrap(true);
}

int WrappingLabel::widestLine() const
{
    const bool rich = textFormat() == Qt::RichText
        || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    if (!m_measure || m_measure->text != text() || m_measure->rich != rich
        || m_measure->font != font())
        m_measure
            = Measure {text(), rich, font(),
                       rich ? widestRichLine(text(), font()) : widestPlainLine(text(), font())};
    return m_measure->widest;
}

int WrappingLabel::lineWidth() const
{
    const QMargins margins = contentsMargins();
    return widestLine() + margins.left() + margins.right() + 2 * margin();
}

QSize WrappingLabel::sizeHint() const
{
    const int line = lineWidth();
    // Before a layout has placed it, its width is Qt's default, not one it was given.
    const int shown = testAttribute(Qt::WA_Resized) ? std::min(width(), line) : line;
    return QSize(line, heightForWidth(shown));
}

int WrappingLabel::heightForWidth(int width) const
{
    return TextLabel::heightForWidth(std::min({width, lineWidth(), maximumWidth()}));
}

void WrappingLabel::resizeEvent(QResizeEvent *event)
{
    TextLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

} // namespace mavix
