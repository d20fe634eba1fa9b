// The handlers that the window definition binds to its events. The window knows
// them only as routines, so the window toolkit never depends on the commands.
#pragma once

#include <concepts>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

class MainWindow;

// Held by a search command for as long as it runs. Its request waits in a
// loop that keeps the window painting, and routes that bypass input events
// (an accessibility action, a menu item's trigger) could reach a handler from
// there; while one is held, every handler of the window does nothing, so no
// command starts inside another. Window thread only.
class SearchCommandScope {
public:
    SearchCommandScope();
    ~SearchCommandScope();
    SearchCommandScope(const SearchCommandScope&) = delete;
    SearchCommandScope& operator=(const SearchCommandScope&) = delete;

    // Whether a search command is running.
    static bool held();

private:
    static int depth_;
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

template <typename... Args>
class Handler<void(Args...)> {
public:
    template <routineOf<Handler, Args...> Routine>
    Handler(Routine routine) : routine_(std::move(routine)) {
        if (!routine_) throw std::invalid_argument("a window event was bound to an empty routine");
    }
    Handler(const Handler&) = default;
    Handler& operator=(const Handler&) = default;

    // Does nothing while a search command runs (SearchCommandScope).
    void operator()(Args... args) const {
        if (SearchCommandScope::held()) return;
        routine_(args...);
    }

private:
    std::function<void(Args...)> routine_;
};

// An aggregate without defaults: it is filled with designated initializers, and
// one left out does not compile. A new command of the window adds a member here
// and a line in connectEvents; the compiler then names each place that builds
// the handlers.
struct WindowHandlers {
    Handler<void()> onWindowCreated;
    Handler<void()> onCollectClicked;
    Handler<void()> onNextPageClicked;
    Handler<void()> onSearchClicked;
    Handler<void()> onSupportButton1Clicked;
    Handler<void()> onSupportButton2Clicked;
    Handler<void()> onResultListRightClick;
    Handler<void()> onResultListMenuKey;
    Handler<void()> onDownloadMenuSelected;
    Handler<void()> onCopyLinkMenuSelected;
    // Ctrl+,: the dialog that names the site to search.
    Handler<void()> onSiteKeyPressed;
    // What the hidden browser box does with an address it navigates to.
    Handler<void(const std::string& address)> onBrowserNavigate;
};

// Binds the main window's events to the handlers named by its definition; the
// created event is raised by loadWindow.
void connectEvents(MainWindow& window, const WindowHandlers& handlers);

// The main window's own handler for its created event: switches the theme on
// and puts the default keyword into the search box.
void onWindowCreated();
