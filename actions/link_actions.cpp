#include "actions/link_actions.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <algorithm>

#include "build_config.h"
#include "ui/main_window.h"
#include "ui/toolkit.h"

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeChar(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    return std::equal(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
                      [](char a, char b) { return (isAsciiLetter(a) ? (a | 0x20) : a) == b; });
}

// The scheme of an absolute URL (RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
// followed by ':'), or the empty view when the text does not start with one.
std::string_view schemeOf(std::string_view link) {
    if (link.empty() || !isAsciiLetter(link.front())) return {};
    const auto end = std::find_if_not(link.begin() + 1, link.end(), isSchemeChar);
    if (end == link.end() || *end != ':') return {};
    return link.substr(0, std::size_t(end - link.begin()));
}

std::string currentLink() {
    const ResultList* list = mainWindow().超级列表框1;
    return getCellText(list, currentRow(list), linkColumn);
}

}  // namespace

bool isHandOffLink(std::string_view link) {
    const std::string_view scheme = schemeOf(link);
    return !scheme.empty() && !equalsIgnoringCase(scheme, "file");
}

bool handOffLink(std::string_view link) {
    if (!isHandOffLink(link)) return false;
    const QUrl url(toQString(link));
    return url.isValid() && QDesktopServices::openUrl(url);
}

void copyToClipboard(std::string_view text) {
    QGuiApplication::clipboard()->setText(toQString(text));
}

std::string supportChatLink(std::string_view account) {
    return "tencent://Message/?Uin=" + std::string(account);
}

void onResultListRightClick() {
    if (currentLink().empty()) return;
    const QPoint at = cursorPosition();
    showPopupMenu(mainWindow().右键菜单, at.x(), at.y());
}

void onDownloadMenuSelected() {
    setAddress(mainWindow().超文本浏览框1, currentLink());
}

void onCopyLinkMenuSelected() {
    copyToClipboard(currentLink());
}

void onBrowserNavigate(const std::string& address) {
    handOffLink(address);
}

void onSupportButton1Clicked() {
    handOffLink(supportChatLink(buildConfig::supportAccount1));
}

void onSupportButton2Clicked() {
    handOffLink(supportChatLink(buildConfig::supportAccount2));
}
