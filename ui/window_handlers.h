// The handlers that the window definition binds to its events. The window knows
// them only as routines, so the window toolkit never depends on the commands.
#pragma once

#include <algorithm>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "ui/window_commands.h"

class MainWindow;

class CommandsLookUnavailable;

// How long a search command holds its window before the window's commands
// look unavailable: long enough that a fast collect does not flicker.
inline constexpr std::chrono::milliseconds commandsLookUnavailableAfter{400};

// Held by a search command on its window for as long as it runs. Its request
// waits in a loop that keeps the window painting, and routes that bypass input
// events (an accessibility action, a menu item's trigger) could reach a handler
// from there; while one is held, every handler bound to that window by
// connectEvents does nothing, so no command starts inside another. Another
// window's handlers still run. Window thread only.
//
// Once the outermost hold has lasted commandsLookUnavailableAfter, the
// window's buttons and menu items are disabled, so that they look as
// unavailable as they are; they come back, with the focus where it was, when
// that hold ends.
class SearchCommandScope {
public:
    explicit SearchCommandScope(MainWindow& window);
    ~SearchCommandScope();
    SearchCommandScope(const SearchCommandScope&) = delete;
    SearchCommandScope& operator=(const SearchCommandScope&) = delete;

private:
    MainWindow& window_;
    std::unique_ptr<CommandsLookUnavailable> look_;  // the outermost hold's only
};

// One event's routine. It has no empty state: there is no default constructor,
// and an empty callable (a null function pointer, an empty std::function) is
// refused with std::invalid_argument where the handlers are put together, so a
// window never starts with an event that silently does nothing. Copying is the
// only way to pass one on, so no moved-from handler is left empty either.
template <typename Signature>
class Handler;

// A callable that can be the routine of `Bound`, a Handler taking `Args`; a
// Handler itself is copied instead.
template <typename Routine, typename Bound, typename... Args>
concept routineOf =
    std::invocable<Routine&, Args...> && !std::same_as<std::remove_cvref_t<Routine>, Bound>;

// A command's name as a template argument, so that the compiler's message for
// a command left unbound names it.
template <std::size_t size>
struct CommandName {
    char text[size];
    constexpr CommandName(const char (&name)[size]) { std::copy_n(name, size, text); }
};

// What a command's member of WindowHandlers is made from when the handlers
// leave it out: nothing that compiles.
template <CommandName command>
struct LeftUnbound {};

template <typename... Args>
class Handler<void(Args...)> {
public:
    template <routineOf<Handler, Args...> Routine>
    Handler(Routine routine) : routine_(std::move(routine)) {
        if (!routine_) throw std::invalid_argument("a window event was bound to an empty routine");
    }
    template <CommandName command>
    Handler(LeftUnbound<command>) {
        static_assert(sizeof(LeftUnbound<command>) == 0,
                      "a command of ui/window_commands.h is not bound in app/startup.cpp (the "
                      "command is named in the line above)");
    }
    Handler(const Handler&) = default;
    Handler& operator=(const Handler&) = default;

    void operator()(Args... args) const { routine_(args...); }

private:
    std::function<void(Args...)> routine_;
};

// An aggregate filled with designated initializers; one left out does not
// compile. Its commands come from the table of ui/window_commands.h; the two
// events that are no command of the user's come first and last. A command's
// member is made, when left out, from LeftUnbound, which fails with the
// command's name. It is a template only so that those default member
// initializers are compiled where one is used, not with the class.
template <typename = void>
struct WindowHandlersOf {
    Handler<void()> onWindowCreated;
#define VANTREL_HANDLER_MEMBER(handler, name, places, key) \
    Handler<void()> handler = LeftUnbound<#handler>{};
    VANTREL_WINDOW_COMMANDS(VANTREL_HANDLER_MEMBER)
#undef VANTREL_HANDLER_MEMBER
    // What the hidden browser box does with an address it navigates to.
    Handler<void(const std::string& address)> onBrowserNavigate;
};
using WindowHandlers = WindowHandlersOf<>;

// A line of the command table (ui/window_commands.h) with its handler.
struct WindowCommand {
    Handler<void()> WindowHandlers::*handler;
    CommandPlace line;
};

// The lines of the table, in their order.
std::span<const WindowCommand> windowCommands();

// Binds each command of `commands` to its handler, and the browser box to its
// hook; the created event is raised by loadWindow. The window made every
// place of each command from the same lines, so binding a command binds all
// of its places. What is bound does nothing while a search command holds the
// window (SearchCommandScope). The window's commands must be these lines, and
// every push button of the window must belong to a command: otherwise it
// throws std::logic_error, which names the button or the command, before any
// event is bound.
void connectEvents(MainWindow& window, const WindowHandlers& handlers,
                   std::span<const WindowCommand> commands = windowCommands());
