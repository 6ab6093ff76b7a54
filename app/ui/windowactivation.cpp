/*
 * Keeps one activation token and gives it to the window system for the window being raised.
 * setNextActivation() fills a slot shared by the whole process; applyNextActivation() empties it
 * and either applies the token at once or leaves it to a TokenOnExposure that waits for the first
 * exposure. applyToken() then picks the way by platform name: an environment variable and a new
 * request on Wayland, window properties and a client message on X11 where xcb is built in, and
 * nothing elsewhere.
 */
#include "ui/windowactivation.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

#ifdef MAVIX_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <cstring>
#include <utility>

namespace mavix {

namespace {

ActivationToken &pendingActivation()
{
    static ActivationToken token;
    return token;
}

// The X server time a token carries: its own, or the one a startup id ends with.
std::optional<quint32> userTimeOf(const ActivationToken &token)
{
    if (token.timestamp)
        return token.timestamp;
    // A startup id ending in "_TIME12345" gives 12345. Ten digits can pass 32 bits:
    // "_TIME9999999999" matches, but toUInt() clears ok and no time results.
    static const QRegularExpression timeSuffix(QStringLiteral("_TIME([0-9]{1,10})$"));
    const QRegularExpressionMatch match = timeSuffix.match(token.startupId);
    bool ok = false;
    const uint time = match.hasMatch() ? match.captured(1).toUInt(&ok) : 0;
    return ok ? std::optional<quint32>(time) : std::nullopt;
}

#ifdef MAVIX_HAVE_XCB
// Waits for the server's answer; with none, returns XCB_ATOM_NONE. The 0 lets the server create an
// atom it does not know yet. The reply belongs to the caller and must be freed here.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

void applyOnX11(QWidget *window, const ActivationToken &token)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    if (!token.startupId.isEmpty()) {
        // Format 8 counts bytes, so the length must be that of the UTF-8 form.
        const QByteArray startupId = token.startupId.toUtf8();
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id,
                            atom(connection, "_NET_STARTUP_ID"), atom(connection, "UTF8_STRING"), 8,
                            uint32_t(startupId.size()), startupId.constData());
    }
    if (const std::optional<quint32> time = userTimeOf(token)) {
        const uint32_t value = *time;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id,
                            atom(connection, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                            &value);
        // Ask again with the user's time; Qt's own request carried its last event's time.
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = atom(connection, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1; // from an application
        event.data.data32[1] = value;
        // Window managers listen on the root window, so the message goes there and names the
        // window in its own field.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    }
    // xcb buffers requests; this sends them out now.
    xcb_flush(connection);
}
#endif

// Hands the token to the window system for `window` (see applyNextActivation).
void applyToken(QWidget *window, const ActivationToken &token)
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        if (!token.xdgActivationToken.isEmpty() && window->windowHandle()) {
            // Must be set before the request that is to carry it.
            qputenv("XDG_ACTIVATION_TOKEN", token.xdgActivationToken.toUtf8());
            window->windowHandle()->requestActivate();
        }
        return;
    }
#ifdef MAVIX_HAVE_XCB
    if (platform == QLatin1String("xcb"))
        applyOnX11(window, token);
#endif
}

// Applies a token once the window's native window is first exposed, then goes.
class TokenOnExposure : public QObject
{
public:
    TokenOnExposure(QWidget *window, ActivationToken token)
        : QObject(window)
        , m_window(window)
        , m_token(std::move(token))
    {
        window->windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An Expose event also tells of a window that is no longer exposed, hence isExposed().
        if (event->type() == QEvent::Expose && m_window->windowHandle() == watched
            && m_window->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            applyToken(m_window, m_token);
            // Deletion is deferred because this runs inside the object's own filter; returning
            // false lets the window still handle the exposure.
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
    ActivationToken m_token;
};

} // namespace

void setNextActivation(const ActivationToken &token)
{
    pendingActivation() = token;
}

ActivationToken nextActivation()
{
    return pendingActivation();
}

void applyNextActivation(QWidget *window)
{
    // The slot is emptied before any check, so even a null window uses the token up.
    const ActivationToken token = std::exchange(pendingActivation(), ActivationToken {});
    if (token.isEmpty() || !window)
        return;
    QWindow *handle = window->windowHandle();
    if (handle && !handle->isExposed()) {
        // A window just shown: Qt asks for its activation once the server maps it (on X11,
        // stamping its own time), so the token follows at its first exposure.
        new TokenOnExposure(window, token);
        return;
    }
    applyToken(window, token);
}

} // namespace mavix
