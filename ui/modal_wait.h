// How the window thread waits for work on another thread (a page request, a
// row search): the window keeps painting and shows a busy cursor, but takes
// no input, so no second command can start. Escape, or closing the window,
// asks the work to stop; the close itself is carried out once the command
// has finished with the window.
#pragma once

#include <atomic>
#include <functional>

// Returns once `done` is true; the work stores true, then calls
// done.notify_all(). `cancel` is called, on the window thread, for
// Escape and for a request to close the window; it must make the work end
// soon, and may be called more than once.
void waitWhilePainting(const std::atomic<bool>& done, const std::function<void()>& cancel);
