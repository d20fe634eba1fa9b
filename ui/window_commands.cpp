/*
 * Builds the window's command table, one entry per line of VANTREL_WINDOW_COMMANDS, pairing each
 * handler member with its line.
 */
#include "ui/window_commands.h"

#include "ui/window_handlers.h"

std::span<const WindowCommand> windowCommands() {
    using namespace commandPlace;
    static const WindowCommand commands[] = {
#define VANTREL_COMMAND_LINE(handler, name, places, key) \
    {&WindowHandlers::handler, name, places, key},
        VANTREL_WINDOW_COMMANDS(VANTREL_COMMAND_LINE)
#undef VANTREL_COMMAND_LINE
    };
    return commands;
}
