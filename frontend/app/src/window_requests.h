#pragma once

// The per-platform part of sending the window system what the program has
// asked of it so far, chosen by the build (window_requests_posix.cpp,
// window_requests_win32.cpp).
namespace quillmark::frontend::detail {

// True when there was a queue of requests to send.
bool sendWindowRequests();

} // namespace quillmark::frontend::detail
