/*
 * Looks up an X atom by name in one blocking round trip; only_if_exists is 0, so the server
 * creates the atom if it has none.
 */
#include "xcbatoms.h"

#include <cstdlib>
#include <cstring>

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
