// Every command of the window, declared once: one line names the handler that
// runs it (a member of WindowHandlers, made from this line), the control or
// menu item it belongs to, where the user reaches it, and its key. The window
// builds its menu items and keys from these lines, and connectEvents binds
// each place to the handler; app/startup.cpp gives each handler its routine,
// and one it leaves out does not compile.
//
// Adding a command is a line here, its routine, and the line in startup.cpp
// that binds the two.
#pragma once

#include <array>
#include <string_view>

// Where a command is reached; a command may be reached in several places.
namespace commandPlace {
inline constexpr unsigned menuItem = 1u << 0;  // an item of the menu 右键菜单 (and its popup)
inline constexpr unsigned button = 1u << 1;    // the window's push button named `name`
inline constexpr unsigned keywordEnter = 1u << 2;    // Enter in the keyword box
inline constexpr unsigned listEnter = 1u << 3;       // Enter or a double click on a row
inline constexpr unsigned listCopyKey = 1u << 4;     // the copy key (Ctrl+C) in the list
inline constexpr unsigned listRightClick = 1u << 5;  // a right click in the list
inline constexpr unsigned listMenuKey = 1u << 6;     // the Menu key or Shift+F10 in the list
inline constexpr unsigned windowKey = 1u << 7;       // `key`, anywhere in the window
}  // namespace commandPlace

// COMMAND(handler, name, places, key): `name` is the menu item's caption or
// the button's control name (and so its objectName); `key` a key sequence in
// QKeySequence's portable form, for windowKey.
#define VANTREL_WINDOW_COMMANDS(COMMAND)                                        \
    COMMAND(onCollectClicked, "采集按钮", button | keywordEnter, "")            \
    COMMAND(onNextPageClicked, "下一页按钮", button, "")                        \
    COMMAND(onSearchClicked, "搜索按钮", button, "")                            \
    COMMAND(onSupportButton1Clicked, "按钮1", button, "")                       \
    COMMAND(onSupportButton2Clicked, "按钮2", button, "")                       \
    COMMAND(onResultListRightClick, "", listRightClick, "")                     \
    COMMAND(onResultListMenuKey, "", listMenuKey, "")                           \
    COMMAND(onDownloadMenuSelected, "迅雷下载", menuItem | listEnter, "")       \
    COMMAND(onCopyLinkMenuSelected, "复制下载地址", menuItem | listCopyKey, "") \
    COMMAND(onSiteKeyPressed, "", windowKey, "Ctrl+,")

// Where a command is reached, without its handler: what the window builds
// its menu items and keys from. The handlers' side of each line is
// WindowCommand (ui/window_handlers.h), made from the same lines.
struct CommandPlace {
    std::string_view name;  // UTF-8
    unsigned places;
    std::string_view key;
};

// The lines above, in their order.
inline constexpr auto windowCommandPlaces = [] {
    using namespace commandPlace;
    return std::to_array<CommandPlace>({
#define VANTREL_PLACE_LINE(handler, name, places, key) {name, places, key},
        VANTREL_WINDOW_COMMANDS(VANTREL_PLACE_LINE)
#undef VANTREL_PLACE_LINE
    });
}();
