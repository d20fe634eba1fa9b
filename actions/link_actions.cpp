/*
 * Turns the result list's current link and the browser box's addresses into actions. A page's link
 * is converted from program text to UTF-8 and checked by checkPageLink. It is then either refused
 * in the status line or handed to launchOpener. The copy action puts the row's link on the
 * clipboard instead. Every outcome reaches 标签2 through confirmInStatus or refuseInStatus, and a
 * launch is confirmed before it starts, so a failure reported later replaces that confirmation.
 * The current row is read afresh on each call and nothing is kept between handlers.
 */
#include "actions/link_actions.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <array>

#include "actions/opener_launch.h"
#include "actions/status_note.h"
#include "build_config.h"
#include "text/ascii.h"
#include "text/codepage.h"
#include "text/link_text.h"
#include "ui/main_window.h"
#include "ui/toolkit.h"
#include "ui/window_life.h"

namespace {

constexpr std::array<std::string_view, 6> downloadSchemes{"magnet",  "http",     "https",
                                                          "thunder", "flashget", "qqdl"};

// Compares in ASCII without regard to case, so "HTTPS" or "Magnet" passes; any scheme outside the
// six is refused.
bool isDownloadScheme(std::string_view scheme) {
    return std::any_of(
        downloadSchemes.begin(), downloadSchemes.end(),
        [scheme](std::string_view known) { return equalsIgnoringAsciiCase(scheme, known); });
}

// Reads the link column of the list's current row as the cell holds it, in program text; the
// handlers below treat an empty result as no link.
std::string currentLink() {
    const ResultList* list = mainWindow().超级列表框1;
    return getCellText(list, currentRow(list), linkColumn);
}

// The status line tells that a link was not opened, and why; `detail` is
// program text.
void tellNotOpened(std::u8string_view reason, std::string_view detail = {}) {
    refuseInStatus(mainWindow().标签2, programText(u8"未打开链接：") + programText(reason), detail);
}

// An empty view comes back only for none, which handOffPageLink never passes here because it
// launches instead.
std::u8string_view refusalWords(LinkRefusal refusal) {
    switch (refusal) {
        case LinkRefusal::unsupportedScheme:
            return u8"不支持的类型";
        case LinkRefusal::unsafeCharacter:
            return u8"含控制字符";
        case LinkRefusal::tooLong:
            return u8"过长";
        case LinkRefusal::none:
            break;
    }
    return {};
}

// Starts the opener for `link` (UTF-8); a failure is told in the status line
// of the window that asked, as long as that window is open.
void launch(const std::string& link) {
    // Confirmed first: a start that fails at once replaces it with the reason.
    confirmInStatus(mainWindow().标签2, programText(u8"已打开链接"));
    // launchOpener reports in UTF-8 while the status line takes program text, hence the utf8ToGbk
    // before technicalDetail.
    launchOpener(link, &mainWindow(), [](const std::string& reason) {
        tellNotOpened(u8"没有可用的程序", programText(u8"系统中没有能打开此链接的程序") +
                                              technicalDetail(utf8ToGbk(reason)));
    });
}

void showRowMenuAt(const QPoint& at) {
    showPopupMenu(mainWindow().右键菜单, at.x(), at.y());
}

}  // namespace

// The order decides only which refusal is told: a link of another scheme that is also too long is
// reported as unsupportedScheme.
LinkRefusal checkPageLink(std::string_view link) {
    if (!isDownloadScheme(schemeOf(link))) return LinkRefusal::unsupportedScheme;
    if (holdsUnsafeCharacter(link)) return LinkRefusal::unsafeCharacter;
    if (link.size() > longestHandedLink) return LinkRefusal::tooLong;
    return LinkRefusal::none;
}

std::string pageLinkAsMeant(std::string_view cellText) {
    return decodeCharacterReferences(gbkToUtf8(cellText));
}

void handOffPageLink(std::string_view cellText) {
    // An address with no bytes returns before any status note, so the line keeps what it showed.
    if (textBytes(cellText).empty()) return;
    const std::string link = pageLinkAsMeant(cellText);
    const LinkRefusal refusal = checkPageLink(link);
    if (refusal != LinkRefusal::none) {
        tellNotOpened(refusalWords(refusal));
        return;
    }
    launch(link);
}

void copyToClipboard(std::string_view text) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

std::string supportChatLink(std::string_view account) {
    // The account is appended unescaped, and launch hands the result on without checkPageLink, so
    // the tencent scheme is not refused.
    return "tencent://Message/?Uin=" + std::string(account);
}

void onResultListRightClick() {
    if (currentLink().empty()) return;
    showRowMenuAt(cursorPosition());
}

// The same row is used for the link test and the menu position, so the menu opens beside the row
// whose link was checked.
void onResultListMenuKey() {
    ResultList* list = mainWindow().超级列表框1;
    const int row = currentRow(list);
    if (getCellText(list, row, linkColumn).empty()) return;
    showRowMenuAt(rowMenuPosition(list, row));
}

void onDownloadMenuSelected() {
    // The link goes to 超文本浏览框1 as the cell holds it, with no check here.
    setAddress(mainWindow().超文本浏览框1, currentLink());
}

void onCopyLinkMenuSelected() {
    const std::string link = currentLink();
    if (link.empty()) return;
    // The cell's program text becomes UTF-8 first, since copyToClipboard takes UTF-8.
    copyToClipboard(linkAsCopied(gbkToUtf8(link)));
    confirmInStatus(mainWindow().标签2, programText(u8"已复制下载地址"));
}

void onBrowserNavigate(const std::string& address) {
    handOffPageLink(address);
}

void onSupportButton1Clicked() {
    // The support buttons call launch directly, skipping checkPageLink, yet are confirmed the same
    // way as a page link.
    launch(supportChatLink(buildConfig::supportAccount1));
}

void onSupportButton2Clicked() {
    launch(supportChatLink(buildConfig::supportAccount2));
}
