#include "app/startup.h"
#include "net/fetch_url.h"

int main(int argc, char** argv) {
    // fetchUrl sets the HTTP library up on the first request, so a window
    // that never searches never pays for it; it is torn down after the last
    // request has ended.
    const int exitCode = appMain(argc, argv);
    cleanupNetwork();
    return exitCode;
}
