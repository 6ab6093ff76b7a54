#include "ui/sheetframe.h"

#include "ui/elidedtext.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mavix {

SheetFrame::SheetFrame(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_title(headingText(title, TextStyle::title3, QFont::DemiBold, Palette::ink, this))
    , m_footer(new QHBoxLayout)
{
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(spacing);
    // A sheet takes its width from what it holds: a long title (an item's) must not widen it.
    m_title->setWidestPreferred(ElidedText::widestHint);
    m_column->addWidget(m_title);
    m_column->addStretch(1);
    m_footer->setSpacing(footerSpacing);
    m_footer->addStretch(1);
    m_column->addLayout(m_footer);
}

QString SheetFrame::title() const
{
    return m_title->text();
}

void SheetFrame::setContent(QWidget *content, bool fill)
{
    delete m_content;
    m_content = content;
    if (!content)
        return;
    m_column->insertWidget(1, content, fill ? 1 : 0);
    // The stretch after the content keeps the footer at the bottom unless the content fills.
    m_column->setStretch(2, fill ? 0 : 1);
}

void SheetFrame::addFooterItem(QWidget *item)
{
    m_footer->addWidget(item);
}

void SheetFrame::showThrough(QScrollArea *scroll)
{
    scroll->viewport()->setAutoFillBackground(false);
    if (QWidget *scrolled = scroll->widget())
        scrolled->setAutoFillBackground(false);
}

void SheetFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
}

} // namespace mavix
