// Compiled by tests/ui/unbound_command_check.py only, never linked: handlers
// that leave the commands out must not compile, and the compiler's message
// must name each command left out. With VANTREL_BIND_EVERY_COMMAND the same
// handlers bind every command and compile, so the failure is the left-out
// bindings' alone.
#include <string>

#include "ui/window_handlers.h"

namespace {

void nothing() {}

}  // namespace

WindowHandlers handlers() {
    return WindowHandlers{
        .onWindowCreated = nothing,
#ifdef VANTREL_BIND_EVERY_COMMAND
#define VANTREL_BIND(handler, name, places, key) .handler = nothing,
        VANTREL_WINDOW_COMMANDS(VANTREL_BIND)
#undef VANTREL_BIND
#endif
            .onBrowserNavigate = [](const std::string&) {},
    };
}
