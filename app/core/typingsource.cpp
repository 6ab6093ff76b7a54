/*
 * Tells the model when one input gains or loses the keyboard focus. Focus changes arrive through
 * focusChanged, hiding and destruction through withdraw; both return early when m_registered shows
 * nothing to do.
 */
#include "core/typingsource.h"

#include "core/appmodel.h"
#include "ui/textediting.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QUuid>
#include <QWidget>

namespace mavix {

TypingSource::TypingSource(AppModel &model, const QString &name, QWidget *input)
    : QObject(input)
    , m_model(&model)
    , m_input(input)
    , m_key(name + QLatin1Char('#') + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    input->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &TypingSource::focusChanged);
    if (holdsFocus())
        focusChanged();
}

// The input is being destroyed (this is its child), or the source was taken off it.
TypingSource::~TypingSource()
{
    withdraw();
}

bool TypingSource::holdsFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    // Focus moving between children of the input keeps this true, so focusChanged then returns
    // early.
    return focus && (focus == m_input || m_input->isAncestorOf(focus));
}

void TypingSource::focusChanged()
{
    const bool focused = holdsFocus();
    if (focused == m_registered || !m_model)
        return;
    if (focused && popoverJustClosed(*m_model->clock())) {
        // The click that closed a menu is no request to type.
        endTextEditing();
        // With qApp as context, the second call still runs if this source is destroyed first.
        QTimer::singleShot(0, qApp, [] { endTextEditing(); });
        m_registered = false;
        m_model->setTyping(m_key, false);
        return;
    }
    m_registered = focused;
    m_model->setTyping(m_key, focused);
}

void TypingSource::withdraw()
{
    if (!m_registered)
        return;
    // Cleared before the model is told, so a nested withdraw, or the destructor after a hide,
    // stops at the check above.
    m_registered = false;
    if (m_model)
        m_model->setTyping(m_key, false);
}

bool TypingSource::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::Hide)
        withdraw();
    // The base returns false, so the input still receives the event.
    return QObject::eventFilter(watched, event);
}

} // namespace mavix
