// What the window does with the links it shows: the current row's link handed
// to the program registered for its scheme or copied to the clipboard, and the
// support buttons' chat links. These are the handlers app/ binds to the row
// menu, the result list's right click, the browser box and the support buttons.
#pragma once

#include <string>
#include <string_view>

// Which links may be handed on. The links come from a web page, so the page
// must not be able to open local files or slip an option to the opener: true
// for an absolute URL (a scheme, then ':') whose scheme is not "file". The text
// must start with the scheme itself: no leading blank, no '-'.
bool isHandOffLink(std::string_view link);

// Opens `link` (program text) through the desktop's open-by-association service
// when isHandOffLink allows it. Returns whether the link was handed over.
bool handOffLink(std::string_view link);

// Places `text` (program text) on the clipboard as plain text; an empty text
// leaves an empty text there.
void copyToClipboard(std::string_view text);

// "tencent://Message/?Uin=" with the account number appended as it is.
std::string supportChatLink(std::string_view account);

// The actions on the link of the result list's current row (the link column),
// reached from a right click in the list or from the window's menu bar.

// Shows the row menu at the mouse cursor when the current row has a link.
void onResultListRightClick();
// Navigates the hidden browser box to the current row's link.
void onDownloadMenuSelected();
// Copies the current row's link; the empty text when there is no current row.
void onCopyLinkMenuSelected();

// The browser box hands the address it navigates to on to handOffLink.
void onBrowserNavigate(const std::string& address);

// The two buttons that open a chat with the maker's support accounts.
void onSupportButton1Clicked();
void onSupportButton2Clicked();
