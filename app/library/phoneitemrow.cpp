/*
 * Takes the row's content once, from the record and the time and calendar at construction, and
 * uses that same content both to measure the height for a width and to paint.
 */
#include "library/phoneitemrow.h"

#include "library/itemrow.h"
#include "records/calendar.h"

#include <QPainter>

#include <cmath>

namespace mavix {

PhoneItemRow::PhoneItemRow(const BrowseRow &row, QWidget *parent)
    : QWidget(parent)
    , m_content(ItemRowContent::from(row, ItemRow::Style::Phone, std::nullopt,
                                     QDateTime::currentDateTime(), Calendar::current()))
{
    setAccessibleName(m_content.title);
    setAccessibleDescription(m_content.secondText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PhoneItemRow::heightForWidth(int width) const
{
    // Rounded up, because a height cut down to whole pixels could be less than the content needs.
    return int(std::ceil(ItemRow::phoneHeight(m_content, width)));
}

QSize PhoneItemRow::sizeHint() const
{
    const int width = 360;
    return QSize(width, heightForWidth(width));
}

void PhoneItemRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ItemRow::paintPhone(painter, QRectF(rect()), m_content, palette());
}

} // namespace mavix
