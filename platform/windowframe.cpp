#include "platform/windowframe.h"

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// xcb hands out replies allocated with malloc, which the caller must release with free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

// Null when the program does not run on X11; callers take that as the sign to rely on the toolkit.
xcb_connection_t* x11connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The atoms the question needs, asked for together: one round trip to the server, not six.
enum Atom { supportingcheck, supported, request, extents, windowtype, normal, atomcount };

void internatoms(xcb_connection_t* c, xcb_atom_t (&atoms)[atomcount]) {
    static constexpr const char* names[atomcount] = {
        "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED",      "_NET_REQUEST_FRAME_EXTENTS",
        "_NET_FRAME_EXTENTS",       "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"};
    xcb_intern_atom_cookie_t cookies[atomcount];
    for (int i = 0; i < atomcount; ++i)
        cookies[i] =
            xcb_intern_atom(c, false, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    // Replies are awaited only after all the requests have gone out. An atom whose reply fails
    // becomes XCB_ATOM_NONE.
    for (int i = 0; i < atomcount; ++i) {
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
            xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
}

// `length` counts units of 32 bits, not bytes: 4 asks for up to 16 bytes.
xcb_get_property_cookie_t askproperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type, std::uint32_t length) {
    return xcb_get_property(c, false, window, name, type, 0, length);
}

PropertyReply propertyreply(xcb_connection_t* c, xcb_get_property_cookie_t cookie,
                            xcb_atom_t type) {
    PropertyReply reply(xcb_get_property_reply(c, cookie, nullptr));
    // A property that is not set still brings a reply, with type None. Dropping it here lets
    // callers treat null as "no usable value".
    if (reply && (reply->type != type || reply->format != 32)) reply.reset();
    return reply;
}

bool holds(const PropertyReply& atoms, xcb_atom_t wanted) {
    if (!atoms) return false;
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(atoms.get()));
    // The length is given in bytes, and each atom takes four.
    const int n = xcb_get_property_value_length(atoms.get()) / 4;
    for (int i = 0; i < n; ++i) {
        if (values[i] == wanted) return true;
    }
    return false;
}

// _NET_FRAME_EXTENTS: left, right, top, bottom, in the screen's own pixels.
QMargins marginsfromextents(const std::uint32_t* v, qreal ratio) {
    // QMargins wants left, top, right, bottom, hence the changed order. At a ratio of 2, the
    // extents 2, 2, 48, 2 become margins of 1, 24, 1, 1.
    return QMargins(qRound(v[0] / ratio), qRound(v[2] / ratio), qRound(v[1] / ratio),
                    qRound(v[3] / ratio));
}

}  // namespace

// A prefix is compared because the platform name may carry a suffix, as in wayland-egl.
bool canplacewindows() {
    return !QGuiApplication::platformName().startsWith("wayland");
}

QMargins framemargins(const QWidget& window) {
    const QWindow* native = window.windowHandle();
    // Without a native window there is nothing to ask the server about, so the margins are the
    // difference between the widget's two rectangles. right() and bottom() lie one pixel inside
    // the edge in both, which cancels out.
    if (!native || !native->handle()) {
        const QRect frame = window.frameGeometry(), client = window.geometry();
        return {client.left() - frame.left(), client.top() - frame.top(),
                frame.right() - client.right(), frame.bottom() - client.bottom()};
    }
    xcb_connection_t* c = x11connection();
    if (!c || !native->isExposed()) return native->frameMargins();
    // Fetched once, as an atom keeps its value as long as the server runs. Inside the lambda the
    // plain name `extents` means this variable, so the enumerator has to be written Atom::extents.
    static const xcb_atom_t extents = [c] {
        xcb_atom_t atoms[atomcount];
        internatoms(c, atoms);
        return atoms[Atom::extents];
    }();
    const PropertyReply drawn = propertyreply(
        c,
        askproperty(c, static_cast<xcb_window_t>(native->winId()), extents, XCB_ATOM_CARDINAL, 4),
        XCB_ATOM_CARDINAL);
    // A window manager that does not tell its frame is measured by the toolkit.
    if (!drawn || xcb_get_property_value_length(drawn.get()) != 16) return native->frameMargins();
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(drawn.get()));
    return marginsfromextents(v, window.devicePixelRatioF());
}

QRect outerframe(const QWidget& window) {
    return window.geometry().marginsAdded(framemargins(window));
}

// An EWMH window manager answers _NET_REQUEST_FRAME_EXTENTS by setting _NET_FRAME_EXTENTS on a
// window that is not mapped yet. The question is put for a stand-in of the same kind, never
// mapped: asked for the window itself, a window manager may answer with the geometry it saw
// then, and that would undo the placement made after.
FrameQuestion::FrameQuestion() {
    xcb_connection_t* c = x11connection();
    // onx11_ stays false here, and answer() will then ask the toolkit.
    if (!c) return;
    onx11_ = true;  // from here on, no answer means the window manager cannot tell
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    xcb_atom_t atoms[atomcount];
    internatoms(c, atoms);
    const auto checkcookie = askproperty(c, root, atoms[supportingcheck], XCB_ATOM_WINDOW, 1);
    const auto supportedcookie = askproperty(c, root, atoms[supported], XCB_ATOM_ATOM, 4096);
    // This reply is collected before the test below, which may return early, so that neither
    // cookie is left unread.
    const bool haswm = propertyreply(c, checkcookie, XCB_ATOM_WINDOW) != nullptr;
    // With no window manager, or one that does not list the request as supported, standin_ stays 0
    // and answer() returns nothing without waiting.
    if (!holds(propertyreply(c, supportedcookie, XCB_ATOM_ATOM), atoms[request]) || !haswm) return;

    standin_ = xcb_generate_id(c);
    extents_ = atoms[extents];
    xcb_create_window(c, XCB_COPY_FROM_PARENT, standin_, root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, standin_, atoms[windowtype], XCB_ATOM_ATOM, 32, 1,
                        &atoms[normal]);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = standin_;
    message.type = atoms[request];
    // EWMH requests go to the root window with these two masks, which is how the window manager
    // gets to see them.
    xcb_send_event(c, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Without the flush the request could sit in the output buffer, and the time spent building
    // the window would be lost for the answer.
    xcb_flush(c);
}

FrameQuestion::~FrameQuestion() {
    forget();
}

// Both answer() and the destructor come here; clearing standin_ makes the second call do nothing.
void FrameQuestion::forget() {
    if (!standin_) return;
    if (xcb_connection_t* c = x11connection()) {
        xcb_destroy_window(c, standin_);
        xcb_flush(c);
    }
    standin_ = 0;
}

std::optional<QMargins> FrameQuestion::answer(QWidget* window) {
    if (!onx11_) {
        // Elsewhere the platform knows its decorations once the window exists.
        window->winId();
        return window->windowHandle()->frameMargins();
    }
    xcb_connection_t* c = x11connection();
    std::optional<QMargins> margins;
    QElapsedTimer waited;
    waited.start();
    // Each turn asks the server for the property again, with a pause of 100 microseconds between
    // turns.
    while (standin_) {
        if (const PropertyReply reply = propertyreply(
                c, askproperty(c, standin_, extents_, XCB_ATOM_CARDINAL, 4), XCB_ATOM_CARDINAL);
            reply && xcb_get_property_value_length(reply.get()) == 16) {
            margins = marginsfromextents(
                static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())),
                window->devicePixelRatioF());
            break;
        }
        // The limit of 200 milliseconds is tested after asking, so the property is read at least
        // once even if the clock has moved on.
        if (waited.elapsed() >= 200) break;
        QThread::usleep(100);
    }
    forget();
    return margins;
}

}  // namespace platform
