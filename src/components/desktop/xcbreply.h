#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

// Replies of the X server as xcb hands them out: memory of the C library's, freed with free().
namespace XcbReply {

struct Free
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename Reply> using Ptr = std::unique_ptr<Reply, Free>;

// Waits for the answer to a request. A failed request (a window that has gone meanwhile) answers nothing, and
// its error is kept from the program's error log.
template<typename Reply, typename Cookie>
Ptr<Reply> answer(
    Reply *(*wait)(xcb_connection_t *, Cookie, xcb_generic_error_t **), xcb_connection_t *c, Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    Ptr<Reply> reply(wait(c, cookie, &error));
    std::free(error);
    return reply;
}

} // namespace XcbReply
