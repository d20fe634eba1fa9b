// The window's wait (ui/modal_wait.h) as the way the window thread waits for
// a page request: Escape, or closing the window, cancels the request at once.
#pragma once

// Installs the wait as net/'s request wait hook.
void installWindowWait();
