/*
 * Turns keyboard focus into calls of the setter. A focus change in the application reaches
 * focusChanged(), which compares what holdsFocus() finds with m_registered and acts only on a
 * difference. Hiding or destroying the input goes through withdraw(), where the same flag keeps a
 * key from being removed twice.
 */
#include "ui/typingsource.h"

#include "ui/textediting.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QUuid>
#include <QWidget>

namespace mavix {

TypingSource::TypingSource(const QString &name, QWidget *input, std::shared_ptr<Clock> clock,
                           Setter setTyping)
    : QObject(input)
    , m_input(input)
    , m_key(name + QLatin1Char('#') + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_clock(std::move(clock))
    , m_setTyping(std::move(setTyping))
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
    return focus && (focus == m_input || m_input->isAncestorOf(focus));
}

void TypingSource::focusChanged()
{
    const bool focused = holdsFocus();
    if (focused == m_registered)
        return;
    if (focused && m_clock && popoverJustClosed(*m_clock)) {
        // The click that closed a menu is no request to type.
        endTextEditing();
        // With qApp as context and nothing captured, this runs even if the source is gone by then.
        QTimer::singleShot(0, qApp, [] { endTextEditing(); });
        m_registered = false;
        m_setTyping(m_key, false);
        return;
    }
    m_registered = focused;
    m_setTyping(m_key, focused);
}

// Uses no m_input, since the destructor may call it while the input is half destroyed.
void TypingSource::withdraw()
{
    if (!m_registered)
        return;
    m_registered = false;
    m_setTyping(m_key, false);
}

bool TypingSource::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::Hide)
        withdraw();
    return QObject::eventFilter(watched, event);
}

} // namespace mavix
