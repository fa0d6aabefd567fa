#include "platform/windowframe.h"

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

PropertyReply property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                       std::uint32_t length) {
    PropertyReply reply(xcb_get_property_reply(
        c, xcb_get_property(c, false, window, name, type, 0, length), nullptr));
    if (reply && (reply->type != type || reply->format != 32)) reply.reset();
    return reply;
}

bool holds(const PropertyReply& atoms, xcb_atom_t wanted) {
    if (!atoms) return false;
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(atoms.get()));
    const int n = xcb_get_property_value_length(atoms.get()) / 4;
    for (int i = 0; i < n; ++i) {
        if (values[i] == wanted) return true;
    }
    return false;
}

// An EWMH window manager answers _NET_REQUEST_FRAME_EXTENTS by setting _NET_FRAME_EXTENTS on a
// window that is not mapped yet. The question is put for a stand-in of the same kind, never
// mapped: asked for the window itself, a window manager may answer with the geometry it saw
// then, and that would undo the placement made after.
std::optional<QMargins> askwindowmanager(xcb_connection_t* c, const QWidget* widget) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    // Without an EWMH window manager, or one that cannot tell, the frame is measured later.
    if (!property(c, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1))
        return std::nullopt;
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (!holds(property(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096), request))
        return std::nullopt;

    const xcb_window_t standin = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, standin, root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t normal = atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, standin, atom(c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &normal);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = standin;
    message.type = request;
    xcb_send_event(c, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    std::optional<QMargins> margins;
    QElapsedTimer waited;
    waited.start();
    do {
        if (const PropertyReply reply = property(c, standin, extents, XCB_ATOM_CARDINAL, 4);
            reply && xcb_get_property_value_length(reply.get()) == 16) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
            // left, right, top, bottom, in the screen's own pixels
            const qreal ratio = widget->devicePixelRatioF();
            margins = QMargins(qRound(v[0] / ratio), qRound(v[2] / ratio), qRound(v[1] / ratio),
                               qRound(v[3] / ratio));
            break;
        }
        QThread::usleep(100);
    } while (waited.elapsed() < 200);
    xcb_destroy_window(c, standin);
    xcb_flush(c);
    return margins;
}

}  // namespace

std::optional<QMargins> expectedframe(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) return askwindowmanager(c, window);
    // Elsewhere the platform knows its decorations once the window exists.
    window->winId();
    return window->windowHandle()->frameMargins();
}

}  // namespace platform
