// Waiting on the window manager of the test desktop, and the frames it draws as the X server has
// them, apart from what the toolkit believes of them.
#pragma once

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "platform/windowframe.h"

struct FreeXReply {
    void operator()(void* reply) const { std::free(reply); }
};

// The window manager's frame round a shown top-level window: the child of the root that holds
// the window, the window itself where nothing frames it.
inline QRect frameof(const QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    auto w = static_cast<xcb_window_t>(window.winId());
    for (;;) {
        const std::unique_ptr<xcb_query_tree_reply_t, FreeXReply> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree) return {};
        if (tree->parent == tree->root) break;
        w = tree->parent;
    }
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeXReply> g(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (!g) return {};
    const int border = 2 * g->border_width;
    return QRect(g->x, g->y, g->width + border, g->height + border);
}

// The window manager has drawn its frame round the window, and the program has heard of it: the
// X server is ahead of the events that tell the program.
inline bool framed(const QWidget& window) {
    const QRect frame = frameof(window);
    return frame.size() != window.size() && platform::outerframe(window) == frame;
}

// Long enough for the window manager to have done whatever it does with a new window.
inline void letthedesktopsettle() {
    QTest::qWait(300);
}
