/*
 * Puts its blocks in a row when there is room and the layout is not compact, else in a column, by
 * turning one box layout. resizeEvent() keeps the width's verdict in m_wide, and arrange()
 * combines it with the compact state, which event() has it read again when the environment or
 * parent changes.
 */
#include "insightsui/sidebyside.h"

#include "ui/compactlayout.h"
#include "ui/environment.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace mavix {

SideBySide::SideBySide(int wideFrom, const QList<QWidget *> &blocks, QWidget *parent)
    : QWidget(parent)
    , m_wideFrom(wideFrom)
    , m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    for (QWidget *block : blocks)
        m_layout->addWidget(block);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    arrange();
}

bool SideBySide::isSideBySide() const
{
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

bool SideBySide::event(QEvent *event)
{
    if (event->type() == EnvironmentChangeEvent::eventType()
        || event->type() == QEvent::ParentChange)
        arrange();
    return QWidget::event(event);
}

void SideBySide::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= m_wideFrom;
    // Only crossing the threshold rearranges; other resizes leave directions and stretches alone.
    if (wide != m_wide) {
        m_wide = wide;
        arrange();
    }
}

void SideBySide::arrange()
{
    const bool row = m_wide && !CompactLayout::isCompact(this);
    m_layout->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (int i = 0; i < m_layout->count(); ++i) {
        // Equal stretches share the row's width and top alignment keeps short blocks at their
        // height; a column resets both.
        m_layout->setStretch(i, row ? 1 : 0);
        if (QWidget *block = m_layout->itemAt(i)->widget())
            m_layout->setAlignment(block, row ? Qt::AlignTop : Qt::Alignment());
    }
}

} // namespace mavix
