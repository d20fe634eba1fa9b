/*
 * Gives net's request wait hook a lambda that waits on the done flag while painting, with
 * cancelFetch as its way to cancel.
 */
#include "app/window_wait.h"

#include "net/fetch_url.h"
#include "ui/modal_wait.h"

void installWindowWait() {
    setRequestWaitHook([](const std::atomic<bool>& done) { waitWhilePainting(done, cancelFetch); });
}
