#include "item/prop.h"

#include "ui/palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace mavix {

namespace {

QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

Prop::Prop(const QString &name, QWidget *value, QWidget *parent)
    : QWidget(parent)
    , m_name(plainLabel(name))
    , m_value(value)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_name->setFixedWidth(nameWidth);
    m_name->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    row->addWidget(m_name, 0, Qt::AlignTop);
    row->addWidget(m_value, 0, Qt::AlignTop);
    row->addStretch(1);
    applyColors();
}

Prop::Prop(const QString &name, const QString &value, QWidget *parent)
    : Prop(name, plainLabel(value), parent)
{
}

void Prop::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void Prop::applyColors()
{
    const auto paint = [this](QWidget *widget, const PaletteColor &color) {
        QPalette colors = widget->palette();
        colors.setColor(QPalette::WindowText, color.resolved(this));
        colors.setColor(QPalette::Text, color.resolved(this));
        widget->setPalette(colors);
    };
    paint(m_name, Palette::inkFaint);
    paint(m_value, m_valueColor);
}

void Prop::setValueColor(const PaletteColor &color)
{
    m_valueColor = color;
    applyColors();
}

} // namespace mavix
