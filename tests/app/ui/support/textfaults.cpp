/*
 * Walks the visible texts under a window and collects, as sentences, what keeps them from being
 * read in full. Each text is first measured against its own room, then its rectangle is held
 * against the widgets around it, and at the end the texts are compared in pairs for overlap. The
 * checks append to one shared list, and rectangles are compared in the window's coordinates.
 * Geometry is read as it stands, so the window has to be shown and laid out before the call.
 */
#include "textfaults.h"

#include "ui/elidedtext.h"
#include "ui/mavixfield.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWidget>
#include <QtMath>

#include <limits>

namespace mavix::test {

namespace {

// Climbs from the parent, not from the widget itself, so a field does not count as lying inside
// itself and is still checked as a text.
bool insideField(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *above = widget->parentWidget(); above && above != window;
         above = above->parentWidget()) {
        if (qobject_cast<const MavixField *>(above))
            return true;
    }
    return false;
}

bool isText(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const ElidedText *>(widget)
        || qobject_cast<const MavixField *>(widget);
}

// Builds the label used in fault sentences: the object name, or the class name when none is set,
// then the start of the text. An empty field is named by its prompt, since that is what it shows.
QString nameOf(const QWidget *widget)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (const auto *elided = qobject_cast<const ElidedText *>(widget))
        text = elided->text();
    else if (const auto *field = qobject_cast<const MavixField *>(widget))
        text = field->text().isEmpty() ? field->prompt() : field->text();
    const QString name = widget->objectName().isEmpty()
        ? QString::fromLatin1(widget->metaObject()->className())
        : widget->objectName();
    // Cut to 24 characters with line breaks turned into spaces, so that a long paragraph still
    // gives a one-line fault.
    text = text.left(24).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return name + QStringLiteral(" \"") + text + QStringLiteral("\"");
}

QRect inWindow(const QWidget *widget, const QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint()), widget->size());
}

bool isViewport(const QWidget *widget)
{
    // A scroll area's viewport is a child of the area, so the parent is asked whether this widget
    // is the one. For a widget without a parent the cast gives null and the answer is false.
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// The part of a widget that shows: what a scrolled view around it does not hide.
QRect shownIn(const QWidget *widget, const QWidget *window)
{
    QRect shown = inWindow(widget, window);
    for (const QWidget *above = widget->parentWidget(); above && above != window;
         above = above->parentWidget()) {
        // Only viewports narrow the rectangle; other ancestors that cut a text are checkClipping's
        // concern. A row 40 high that starts 30 above its viewport keeps its lower 10, and a row
        // scrolled out wholly ends as a null rectangle, which intersects nothing.
        if (isViewport(above))
            shown &= inWindow(above, window);
    }
    return shown;
}

// The room a label's text needs at its width, laid out as the label draws it: rich text (links)
// as its document shows it, not its markup.
QSize neededBy(const QLabel *label)
{
    // contentsRect() leaves out the frame but not the label's own margin, so that is taken off
    // here as well.
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // Under AutoText the label itself decides by mightBeRichText(), so the same test is used here.
    if (label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        // Without a text width the document does not wrap and idealWidth() is its longest line.
        // With one, a word too long for the room still makes idealWidth() larger than the room,
        // which checkLabel reports.
        if (label->wordWrap())
            document.setTextWidth(room.width());
        return QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
    }
    int flags = int(label->alignment()) | Qt::TextExpandTabs;
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    // The rectangle has the label's real width and almost no limit in height, so that wrapped
    // lines are all counted. A quarter of the largest int leaves space for sums on it without
    // overflow. Only the size of the result is used, so where the alignment puts the text does not
    // matter.
    const QRect tall(0, 0, room.width(), std::numeric_limits<int>::max() / 4);
    return label->fontMetrics().boundingRect(tall, flags, label->text()).size();
}

void checkLabel(const QLabel *label, QStringList &faults)
{
    if (label->text().isEmpty())
        return;
    const int margin = label->margin();
    const QSize room = label->contentsRect().adjusted(margin, margin, -margin, -margin).size();
    const QSize needed = neededBy(label);
    // One pixel over is let pass: in a room of 100, a text of 101 is accepted and one of 102 is a
    // fault. The height below follows the same rule.
    if (needed.width() > room.width() + 1)
        faults << QStringLiteral("%1 needs %2 px of width and has %3")
                      .arg(nameOf(label))
                      .arg(needed.width())
                      .arg(room.width());
    if (needed.height() > room.height() + 1)
        faults << QStringLiteral("%1 needs %2 px of height and has %3")
                      .arg(nameOf(label))
                      .arg(needed.height())
                      .arg(room.height());
}

// The prompt of an empty several-line field, which its entry wraps into its own height.
void checkPrompt(const MavixField *field, QStringList &faults)
{
    const QPlainTextEdit *entry = field->textEdit();
    if (!entry || !field->text().isEmpty() || field->prompt().isEmpty())
        return;
    // The viewport is the part of the entry that text is drawn in, so its width, not the field's,
    // decides where the prompt wraps.
    const QWidget *room = entry->viewport();
    const QRect tall(0, 0, room->width(), std::numeric_limits<int>::max() / 4);
    const int needed = entry->fontMetrics()
                           .boundingRect(tall, Qt::AlignTop | Qt::TextWordWrap, field->prompt())
                           .height();
    if (needed > room->height() + 1)
        faults << QStringLiteral("%1 needs %2 px of height for its prompt and has %3")
                      .arg(nameOf(field))
                      .arg(needed)
                      .arg(room->height());
}

// The widgets around a text that cut it. Inside a scrolled view a text may lie above or below
// what shows (scrolled away, not cut); only its sides count there and around the view.
void checkClipping(const QWidget *text, const QWidget *window, QStringList &faults)
{
    const QRect own = inWindow(text, window);
    bool scrolls = false;
    // Unlike the other climbs, this one takes in the window itself, and leaves by the break only
    // after comparing with it.
    for (const QWidget *above = text->parentWidget(); above; above = above->parentWidget()) {
        // Set before the edges are compared, so the viewport's own top and bottom are already
        // exempt, and it stays set for everything further out. A text at 0,300 sized 200x20 in a
        // viewport 200x100 is no fault; the same text at x = -5 is one.
        scrolls = scrolls || isViewport(above);
        // Rectangles from inWindow() count from the window's top left corner, as its rect() does,
        // so the two kinds can be compared directly.
        const QRect clip = above == window ? window->rect() : inWindow(above, window);
        const bool sides = own.left() < clip.left() || own.right() > clip.right();
        const bool ends = !scrolls && (own.top() < clip.top() || own.bottom() > clip.bottom());
        if (sides || ends)
            faults << QStringLiteral("%1 is cut by %2 (%3 beyond %4)")
                          .arg(nameOf(text), nameOf(above))
                          .arg(QStringLiteral("%1,%2 %3x%4")
                                   .arg(own.x())
                                   .arg(own.y())
                                   .arg(own.width())
                                   .arg(own.height()),
                               QStringLiteral("%1,%2 %3x%4")
                                   .arg(clip.x())
                                   .arg(clip.y())
                                   .arg(clip.width())
                                   .arg(clip.height()));
        if (above == window)
            break;
    }
}

} // namespace

QStringList textLayoutFaults(const QWidget *window)
{
    QStringList faults;
    QList<const QWidget *> texts;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // isVisible() is false for everything in a window that is not shown, so such a window
        // gives an empty list whatever its layout.
        if (!widget->isVisible() || !isText(widget) || insideField(widget, window))
            continue;
        texts << widget;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            checkLabel(label, faults);
        if (const auto *field = qobject_cast<const MavixField *>(widget))
            checkPrompt(field, faults);
        checkClipping(widget, window, faults);
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Starting after i compares each pair once and no text with itself.
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const QWidget *a = texts.at(i);
            const QWidget *b = texts.at(j);
            // A child lies within its parent's rectangle by nature, which is not an overlap.
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            // The shown parts are compared, not the full rectangles: a row scrolled away beneath a
            // fixed footer shares its coordinates but is not drawn there.
            if (shownIn(a, window).intersects(shownIn(b, window)))
                faults << QStringLiteral("%1 and %2 overlap").arg(nameOf(a), nameOf(b));
        }
    }
    return faults;
}

} // namespace mavix::test
