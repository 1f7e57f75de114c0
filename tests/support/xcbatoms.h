#pragma once

#include <xcb/xcb.h>

// The atom of this name on the connection's X server, made when it does not exist yet; XCB_ATOM_NONE when
// the server does not answer.
xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name);
