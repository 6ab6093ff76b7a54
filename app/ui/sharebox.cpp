#include "ui/sharebox.h"

#include "sharing/sharingmenu.h"

#include <QEvent>
#include <QTimer>

namespace mavix {

ShareBox::ShareBox(QObject *parent)
    : QObject(parent)
    , m_presenter([](QWidget *anchor, const QUrl &url) { SharingMenu::showAt(anchor, url); })
{
}

void ShareBox::setView(QWidget *anchor)
{
    m_view = anchor;
}

void ShareBox::setPresenter(Presenter presenter)
{
    m_presenter = std::move(presenter);
}

void ShareBox::share(const QUrl &url)
{
    // The box is the timer's context: a box that is gone by then takes the share with it.
    QTimer::singleShot(m_handOver, this, [this, url] { present(url); });
}

void ShareBox::present(const QUrl &url)
{
    QWidget *anchor = m_view;
    if (!anchor)
        return;
    if (m_presenter)
        m_presenter(anchor, url);
    emit pickerShown(anchor, url);
}

ShareAnchor::ShareAnchor(ShareBox *box, QWidget *parent)
    : QWidget(parent)
    , m_box(box)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (m_box)
        m_box->setView(this);
}

bool ShareAnchor::event(QEvent *event)
{
    // Recorded again whenever it is shown or moved to another parent, as the latest anchor.
    if ((event->type() == QEvent::Show || event->type() == QEvent::ParentChange) && m_box)
        m_box->setView(this);
    return QWidget::event(event);
}

} // namespace mavix
