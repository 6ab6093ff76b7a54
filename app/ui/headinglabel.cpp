/*
 * Paints a single elided line and registers an accessibility factory that gives it the heading
 * role. Each constructor call asks for the factory, but it is installed once per process. Text and
 * padding both feed sizeHint(), so their setters ask for a new layout as well as a repaint.
 */
#include "ui/headinglabel.h"

#include "ui/painting.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace mavix {

namespace {

// Gives every HeadingLabel the heading role.
QAccessibleInterface *headingFactory(const QString &className, QObject *object)
{
    // Qt tries the factory with each class name up the inheritance chain, so a GroupHeader matches
    // through its base class.
    if (className == QLatin1String("mavix::HeadingLabel") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Heading);
    return nullptr;
}

void installHeadingRole()
{
    // The initialiser of a function's static runs once, so further labels don't register the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

HeadingLabel::HeadingLabel(const QString &text, qreal pixelSize, QFont::Weight weight,
                           const PaletteColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    installHeadingRole();
    setFont(painting::systemFont(pixelSize, weight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(text);
}

void HeadingLabel::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void HeadingLabel::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateGeometry();
    update();
}

QSize HeadingLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(m_text), metrics.height()).grownBy(m_padding);
}

QSize HeadingLabel::minimumSizeHint() const
{
    // Leaves out the text width so that a layout may squeeze the label, which then elides; the
    // height stays that of the full hint.
    return QSize(m_padding.left() + m_padding.right(), sizeHint().height());
}

void HeadingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color.resolved(this));
    const QRect area = rect().marginsRemoved(m_padding);
    // Elides to the width inside the padding: 100 wide with 10 at each side leaves 80 for the
    // text.
    painter.drawText(area, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, area.width()));
}

GroupHeader::GroupHeader(const QString &label, QWidget *parent)
    : HeadingLabel(label, 12, QFont::Medium, Palette::inkFaint, parent)
{
    setPadding(QMargins(10, 16, 10, 6));
}

} // namespace mavix
