#include "shell/keymonitor.h"

#include "appcore/appmodel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include <algorithm>

namespace mavix {

namespace {

constexpr Qt::KeyboardModifiers commandModifiers
    = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Line edits, text editors and spin boxes (anything that takes typed text) say so through this
// attribute; read-only text views do not.
bool isTextInput(const QWidget *widget)
{
    return widget && widget->testAttribute(Qt::WA_InputMethodEnabled);
}

} // namespace

KeyMonitor::KeyMonitor(AppModel &model, QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

// The keys the dispatcher knows by name; every other key goes by the text it types.
const QList<KeyMonitor::NamedKey> &KeyMonitor::namedKeys()
{
    static const QList<NamedKey> keys {
        {Qt::Key_Return, QStringLiteral("return")}, {Qt::Key_Enter, QStringLiteral("return")},
        {Qt::Key_Space, QStringLiteral("space")},   {Qt::Key_Backspace, QStringLiteral("delete")},
        {Qt::Key_Delete, QStringLiteral("delete")}, {Qt::Key_Escape, QStringLiteral("escape")},
        {Qt::Key_Left, QStringLiteral("left")},     {Qt::Key_Right, QStringLiteral("right")},
        {Qt::Key_Down, QStringLiteral("down")},     {Qt::Key_Up, QStringLiteral("up")},
        {Qt::Key_PageUp, QStringLiteral("pageup")}, {Qt::Key_PageDown, QStringLiteral("pagedown")},
        {Qt::Key_Home, QStringLiteral("home")},     {Qt::Key_End, QStringLiteral("end")},
    };
    return keys;
}

std::optional<QString> KeyMonitor::keyName(const QKeyEvent &event)
{
    for (const NamedKey &named : namedKeys())
        if (event.key() == named.key)
            return named.name;
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return std::nullopt;
    return text.toLower();
}

QString KeyMonitor::shownKeys(const QStringList &names)
{
    QStringList shown;
    for (const QString &name : names) {
        const auto named = std::find_if(namedKeys().cbegin(), namedKeys().cend(),
                                        [&name](const NamedKey &key) { return key.name == name; });
        if (named != namedKeys().cend())
            shown << QKeySequence(named->key).toString(QKeySequence::NativeText);
    }
    return shown.join(u' ');
}

bool KeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (!isOursToSee(watched, key))
        return false;
    if (m_model.goPrefix() && isTextInput(QApplication::focusWidget())) {
        // A text input gets its letters: the key is typed there and the wait ends.
        m_model.endGoPrefix();
        return false;
    }
    return dispatch(key);
}

// A key press reaches the application's filters once for every widget it travels up through:
// only its first receiver (the focused widget, or the window when nothing has the focus) counts.
bool KeyMonitor::isOursToSee(QObject *receiver, const QKeyEvent &event) const
{
    QWidget *focus = QApplication::focusWidget();
    const QObject *first = focus ? static_cast<QObject *>(focus) : m_window;
    if (receiver != first || !m_window->isActiveWindow())
        return false;
    if (focus && focus->window() != m_window)
        return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    if (event.modifiers() & commandModifiers)
        return false;
    if (!m_model.signedIn())
        return false;
    // The key after "g" ends the wait (eventFilter); outside a text input the dispatcher uses it.
    if (m_model.goPrefix())
        return true;
    return !isTextInput(focus) && !isLeftToOthers();
}

// Find, the sheets, the actions dialog and the menus keep their keys.
bool KeyMonitor::isLeftToOthers() const
{
    return m_model.presentation().over().any();
}

bool KeyMonitor::dispatch(const QKeyEvent &event)
{
    if (!m_model.goPrefix() && event.key() == Qt::Key_F
        && event.modifiers().testFlag(Qt::ShiftModifier)) {
        m_model.focusSidebarFilter();
        return true;
    }
    const std::optional<QString> name = keyName(event);
    return name && m_model.handleKey(*name);
}

} // namespace mavix
