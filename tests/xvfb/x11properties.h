#pragma once

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// Reading back what a window put on the X server, for tests on the xcb platform.
namespace mavix::test {

inline xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The raw bytes of a window property; empty when it is not set.
inline QByteArray windowProperty(const QWidget &window, const char *name)
{
    xcb_connection_t *connection = x11Connection();
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return {};
    xcb_get_property_reply_t *reply
        = xcb_get_property_reply(connection,
                                 xcb_get_property(connection, 0, xcb_window_t(window.winId()),
                                                  atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                 nullptr);
    std::free(atom);
    if (!reply)
        return {};
    const QByteArray bytes(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

inline quint32 userTime(const QWidget &window)
{
    const QByteArray bytes = windowProperty(window, "_NET_WM_USER_TIME");
    quint32 time = 0;
    if (bytes.size() == sizeof time)
        std::memcpy(&time, bytes.constData(), sizeof time);
    return time;
}

} // namespace mavix::test
