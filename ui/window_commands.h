// Every command of the window, declared once: one line names the handler that
// runs it (a member of WindowHandlers, made from this line), the control or
// menu item it belongs to, every place the user reaches it, and its key. The
// window makes each place from its line and ties it to the command
// (MainWindow), connectEvents binds the command to its handler, and
// app/startup.cpp gives each handler its routine; one it leaves out does not
// compile, and the compiler's message names it.
//
// Adding a command is a line here, its routine, and the line in startup.cpp
// that binds the two.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Where a command is reached; a command may be reached in several places.
namespace commandPlace {
inline constexpr unsigned menuItem = 1u << 0;  // an item of the menu 右键菜单 (and its popup)
inline constexpr unsigned button = 1u << 1;    // the window's push button named `name`
inline constexpr unsigned keywordEnter = 1u << 2;    // Enter in the keyword box
inline constexpr unsigned listEnter = 1u << 3;       // Enter or a double click on a row
inline constexpr unsigned listKey = 1u << 4;         // `key` in the list
inline constexpr unsigned listRightClick = 1u << 5;  // a right click in the list
inline constexpr unsigned listMenuKey = 1u << 6;     // the Menu key or Shift+F10 in the list
inline constexpr unsigned windowKey = 1u << 7;       // `key`, anywhere in the window
inline constexpr unsigned all = (1u << 8) - 1;

// The places that take the line's key, and those that take its name.
inline constexpr unsigned keyed = listKey | windowKey;
inline constexpr unsigned named = menuItem | button;
}  // namespace commandPlace

// COMMAND(handler, name, places, key): `name` is the menu item's caption or
// the button's control name (and so its objectName); `key` one or more key
// sequences in QKeySequence's portable form, separated by "; ", for the keyed
// places. The copy key is every sequence the toolkit counts as Copy here.
// clang-format off
#define VANTREL_WINDOW_COMMANDS(COMMAND) \
    COMMAND(onCollectClicked, "采集按钮", button | keywordEnter, "") \
    COMMAND(onNextPageClicked, "下一页按钮", button, "") \
    COMMAND(onSearchClicked, "搜索按钮", button, "") \
    COMMAND(onSupportButton1Clicked, "按钮1", button, "") \
    COMMAND(onSupportButton2Clicked, "按钮2", button, "") \
    COMMAND(onResultListRightClick, "", listRightClick, "") \
    COMMAND(onResultListMenuKey, "", listMenuKey, "") \
    COMMAND(onDownloadMenuSelected, "迅雷下载", menuItem | listEnter, "") \
    COMMAND(onCopyLinkMenuSelected, "复制下载地址", menuItem | listKey, "Ctrl+C; Ctrl+Ins; F16; Copy") \
    COMMAND(onSiteKeyPressed, "", windowKey, "Ctrl+,") \
    /* the list ends here */
// clang-format on

// Where a command is reached, without its handler: what the window makes its
// places from. The handlers' side of each line is WindowCommand
// (ui/window_handlers.h), made from the same lines.
struct CommandPlace {
    std::string_view command;  // the handler's name, which names the command
    std::string_view name;     // UTF-8
    unsigned places;
    std::string_view key;
};

// What is wrong with a line, or empty: its key must fit its places, and its
// name must fit the control or item it makes.
constexpr std::string_view commandLineFault(const CommandPlace& line) {
    using namespace commandPlace;
    if (line.places == 0 || (line.places & ~all)) return "no place, or a place the window lacks";
    if ((line.places & keyed) && line.key.empty()) return "a key place without a key";
    if (!(line.places & keyed) && !line.key.empty()) return "a key without a key place";
    if ((line.places & named) == named) return "a button and a menu item at once";
    if ((line.places & named) && line.name.empty()) return "a button or menu item without a name";
    if (!(line.places & named) && !line.name.empty()) return "a name without a button or menu item";
    return {};
}

// Each line checked as it is compiled, the message naming its handler; in
// the places' namespace, as the lines spell their places.
#define VANTREL_CHECK_LINE(handler, name, places, key)                     \
    static_assert(commandLineFault({#handler, name, places, key}).empty(), \
                  #handler ": this command's key, name or places do not fit together");
namespace commandPlace {
VANTREL_WINDOW_COMMANDS(VANTREL_CHECK_LINE)
}
#undef VANTREL_CHECK_LINE

// A command by its handler's name, for what must find one command's place
// (the window's menu items): its line's position in the table.
enum class WindowCommandId : std::size_t {
#define VANTREL_COMMAND_ID(handler, name, places, key) handler,
    VANTREL_WINDOW_COMMANDS(VANTREL_COMMAND_ID)
#undef VANTREL_COMMAND_ID
};

// The lines above, in their order.
inline constexpr auto windowCommandPlaces = [] {
    using namespace commandPlace;
    return std::to_array<CommandPlace>({
#define VANTREL_PLACE_LINE(handler, name, places, key) {#handler, name, places, key},
        VANTREL_WINDOW_COMMANDS(VANTREL_PLACE_LINE)
#undef VANTREL_PLACE_LINE
    });
}();
