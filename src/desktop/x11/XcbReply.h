#pragma once

#include <cstdlib>
#include <memory>

// An xcb reply, which the caller frees with free().
struct XcbFree {
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T> using XcbReply = std::unique_ptr<T, XcbFree>;
