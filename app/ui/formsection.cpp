/*
 * Assembles a section as a column of an optional header, a painted box and a footer, with the rows
 * in a layout of their own inside the box. The static row builders return widgets without a
 * parent, which addRow() then hands to the box. The box finds its hairlines from its visible
 * children at each paint, so showing or hiding a row needs no bookkeeping here. Height follows
 * width: a new width makes resizeEvent() announce a new hint, which sizeHint() works out from the
 * layout.
 */
#include "ui/formsection.h"

#include "ui/elidedtext.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr TextStyle formHeaderStyle = TextStyle::callout;
constexpr TextStyle formFooterStyle = TextStyle::detail;
constexpr TextStyle formCaptionStyle = TextStyle::body;
constexpr int formHeaderInset = 4;
constexpr int formPartSpacing = 6;

// The raised box behind a section's rows, with a hairline between each two shown rows.
class FormSectionBox : public QWidget
{
public:
    FormSectionBox() { setAttribute(Qt::WA_StyledBackground, false); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        painting::fillRounded(painter, box, FormSection::boxRadius,
                              Palette::surface.resolved(this));
        painting::strokeInside(painter, box, FormSection::boxRadius, 1,
                               Palette::line.resolved(this));
        // Without antialiasing the hairlines fall on whole pixels and stay sharp.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Palette::line.resolved(this));
        bool first = true;
        // The box's children also include its layout, which the cast skips. Rows are only ever
        // appended, so child order matches their order down the box.
        for (QObject *child : children()) {
            auto *row = qobject_cast<QWidget *>(child);
            if (!row || !row->isVisible())
                continue;
            // A line belongs to the top of the row below it, so the first shown row draws none:
            // three shown rows give two lines.
            if (!first) {
                const int y = row->geometry().top();
                painter.drawLine(FormSection::rowPadding, y, width() - 1, y);
            }
            first = false;
        }
    }
};

QHBoxLayout *formRowLayout(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    // In a row at the minimum height of 36, the margins of 4 above and below leave 28 for the
    // content.
    layout->setContentsMargins(FormSection::rowPadding, 4, FormSection::rowPadding, 4);
    layout->setSpacing(FormSection::rowSpacing);
    return layout;
}

} // namespace

FormSection::FormSection(const QString &header, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(formPartSpacing);
    if (!header.isEmpty()) {
        m_header = headingText(header, formHeaderStyle, QFont::DemiBold, Palette::inkSecondary);
        m_header->setPadding(QMargins(formHeaderInset, 0, formHeaderInset, 0));
        column->addWidget(m_header);
    }
    m_box = new FormSectionBox;
    m_rows = new QVBoxLayout(m_box);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addWidget(m_box);
    m_footer = new WrappingLabel({}, formFooterStyle, QFont::Normal, Palette::inkFaint);
    m_footer->setContentsMargins(formHeaderInset, 0, formHeaderInset, 0);
    // The footer starts hidden because a visible empty label would still take up the column's
    // spacing.
    m_footer->hide();
    column->addWidget(m_footer);
    // A section never grows beyond what it holds (sizeHint); a page's extra height stays below
    // its sections. No alignment on the column: an aligned layout keeps to its one-line hint
    // and would cut a row that wraps.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

QSize FormSection::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    // Until the widget has been given a size, width() is only a default and says nothing about how
    // rows will wrap, so the plain layout hint stands.
    if (testAttribute(Qt::WA_Resized) && hasHeightForWidth())
        hint.setHeight(heightForWidth(width()));
    return hint;
}

void FormSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a change of width counts. The new hint changes the height in turn, and reacting to that
    // as well would ask for another layout pass for nothing.
    if (event->size().width() != event->oldSize().width() && hasHeightForWidth())
        updateGeometry();
}

void FormSection::setFooter(const QString &text)
{
    m_footer->setText(text);
    m_footer->setVisible(!text.isEmpty());
}

void FormSection::addRow(QWidget *row)
{
    // This is a floor, not a fixed height, so a row with taller content can still grow. It
    // replaces a minimum height set on the row before.
    row->setMinimumHeight(rowHeight);
    m_rows->addWidget(row);
}

void FormSection::removeRow(QWidget *row)
{
    m_rows->removeWidget(row);
    // Deletion waits for the event loop, and until then the row is still a child of the box.
    // Hiding it at once keeps paintEvent() from drawing a hairline for it.
    row->hide();
    row->deleteLater();
}

// Lists the rows from top to bottom, hidden ones included; a removed row is gone from the list at
// once, even before it is deleted.
QList<QWidget *> FormSection::rows() const
{
    QList<QWidget *> found;
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget *row = m_rows->itemAt(i)->widget())
            found << row;
    return found;
}

// The stretch between caption and value takes the spare width and so pushes them to opposite
// edges. The row's layout makes the value a child of the row, so removeRow() deletes both.
QWidget *FormSection::labelledRow(const QString &caption, QWidget *value)
{
    auto *row = new QWidget;
    QHBoxLayout *layout = formRowLayout(row);
    auto *label = new TextLabel(caption, formCaptionStyle, QFont::Normal, Palette::ink);
    label->setBuddy(value);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(value, 0, Qt::AlignVCenter);
    return row;
}

QWidget *FormSection::plainRow(const QList<QWidget *> &items)
{
    auto *row = new QWidget;
    QHBoxLayout *layout = formRowLayout(row);
    for (QWidget *item : items)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    // The stretch comes last, so spare width gathers after the items instead of between them.
    layout->addStretch(1);
    return row;
}

} // namespace mavix
