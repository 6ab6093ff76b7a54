/*
 * Presents a failed load as a heading, a message and a "Try again" button, in a centred column or
 * a single row. Shape and heading are fixed at construction, while the message can change later. A
 * click is only passed on as the retry signal, so the owner decides what to request.
 */
#include "library/loadfailure.h"

#include "ui/mavixbutton.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QBoxLayout>

namespace mavix {

LoadFailure::LoadFailure(Shape shape, const QString &heading, QWidget *parent)
    : QWidget(parent)
{
    const bool stacked = shape == Shape::Stacked;
    m_heading = new TextLabel(heading, stacked ? TextStyle::heading : TextStyle::body,
                              QFont::DemiBold, Palette::ink, this);
    m_heading->setObjectName(QStringLiteral("list.failure.heading"));
    // Without a heading the label is hidden, so it leaves no gap before the message.
    m_heading->setVisible(!heading.isEmpty());
    m_message = new WrappingLabel({}, TextStyle::body, QFont::Normal, Palette::inkFaint, this);
    m_message->setObjectName(QStringLiteral("list.failure.message"));
    m_retry
        = new MavixButton(QStringLiteral("Try again"), MavixButton::Kind::Secondary,
                          stacked ? MavixButton::Size::Regular : MavixButton::Size::Small, this);
    m_retry->setObjectName(QStringLiteral("list.failure.retry"));
    connect(m_retry, &MavixButton::clicked, this, &LoadFailure::retry);

    if (stacked) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(10, 40, 10, 40);
        column->setSpacing(8);
        m_heading->setAlignment(Qt::AlignCenter);
        m_message->setAlignment(Qt::AlignCenter);
        column->addWidget(m_heading, 0, Qt::AlignHCenter);
        column->addWidget(m_message);
        // Adds to the layout's spacing of 8, so the button stands 12 below the message.
        column->addSpacing(4);
        column->addWidget(m_retry, 0, Qt::AlignHCenter);
    } else {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(20, 10, 20, 10);
        row->setSpacing(8);
        row->addWidget(m_heading);
        // The message takes the spare width, which keeps the button at the far end.
        row->addWidget(m_message, 1);
        row->addWidget(m_retry);
    }
}

// An empty message only blanks the text; showing or hiding the whole widget is up to the owner, as
// ListRowsView::refresh() does.
void LoadFailure::setMessage(const QString &message)
{
    m_message->setText(message);
}

QString LoadFailure::heading() const
{
    return m_heading->text();
}

QString LoadFailure::message() const
{
    return m_message->text();
}

} // namespace mavix
