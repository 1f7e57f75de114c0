#include "components/desktop/windowmanager.h"

#include "components/desktop/xcbreply.h"

#include <QGuiApplication>
#include <cstring>
#include <xcb/xcb.h>

bool WindowManager::isRunning()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return true;
    using XcbReply::answer;
    static constexpr char name[] = "_NET_SUPPORTING_WM_CHECK";
    const auto atom = answer(xcb_intern_atom_reply, c, xcb_intern_atom(c, true, std::strlen(name), name));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto property = answer(
        xcb_get_property_reply, c, xcb_get_property(c, false, root, atom->atom, XCB_ATOM_WINDOW, 0, 1));
    return property && property->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(property.get()) >= 4
        && *static_cast<const xcb_window_t *>(xcb_get_property_value(property.get())) != XCB_WINDOW_NONE;
}
