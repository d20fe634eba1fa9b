// What the window does with the links it shows: the current row's link handed
// to the program registered for its scheme or copied to the clipboard, and the
// support buttons' chat links. These are the handlers app/ binds to the row
// menu, the result list's right click and menu key, the browser box and the
// support buttons.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Why a page's link is not handed on.
enum class LinkRefusal {
    none,
    unsupportedScheme,  // not one of the download schemes
    unsafeCharacter,    // a control character or a bidirectional mark (text/link_text.h)
    tooLong,
};

// The longest link handed on, in bytes of UTF-8.
inline constexpr std::size_t longestHandedLink = 64 * 1024;

// The word on a page's link (UTF-8, its character references already
// decoded). A page comes over plain HTTP and anyone on the way can write into
// it, so it may only start download handlers: the scheme (ASCII letters, any
// case, then ':') must be magnet, http, https, thunder, flashget or qqdl. The
// scheme is checked first, then the characters, then the length.
LinkRefusal checkPageLink(std::string_view link);

// The link of a cell (program text) as the page meant it, in UTF-8: its HTML
// character references decoded. The cell itself keeps the page's text.
std::string pageLinkAsMeant(std::string_view cellText);

// Hands a page's link (program text, as the cell holds it) to xdg-open when
// checkPageLink allows it, confirmed in the status line ("已打开链接", see
// actions/status_note.h); otherwise the status line tells why. The empty link
// does nothing.
void handOffPageLink(std::string_view cellText);

// Places `text` (UTF-8) on the clipboard as plain text.
void copyToClipboard(std::string_view text);

// "tencent://Message/?Uin=" with the account number appended as it is.
std::string supportChatLink(std::string_view account);

// The actions on the link of the result list's current row (the link column),
// reached from a right click or the menu key in the list, or from the window's
// menu bar.

// Shows the row menu at the mouse cursor when the current row has a link.
void onResultListRightClick();
// Shows the row menu at the current row when it has a link: the Menu key or
// Shift+F10 in the list.
void onResultListMenuKey();
// Navigates the hidden browser box to the current row's link.
void onDownloadMenuSelected();
// Copies the current row's link as the page meant it, without its unsafe
// characters, confirmed in the status line ("已复制下载地址"). No row, or an
// empty link, leaves the clipboard and the status line as they were.
void onCopyLinkMenuSelected();

// The browser box hands the address it navigates to on to handOffPageLink.
void onBrowserNavigate(const std::string& address);

// The two buttons that open a chat with the maker's support accounts; their
// links go to xdg-open exactly as built, confirmed as a page's link is.
void onSupportButton1Clicked();
void onSupportButton2Clicked();
