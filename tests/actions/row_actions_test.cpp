// The row actions on the real window: the row menu from the mouse and the
// keyboard, the clipboard, and the hand-off of page links and support links
// to a stand-in for xdg-open, reached from the list and from the menu bar.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/link_actions.h"
#include "app/startup.h"
#include "build_config.h"
#include "tests/actions/opener_stand_in.h"
#include "tests/ui/window_fixture.h"
#include "text/codepage.h"
#include "ui/result_list.h"
#include "ui/toolkit.h"

using namespace Qt::StringLiterals;

namespace {

constexpr const char* link1 = "magnet:?xt=urn:btih:1111111111111111111111111111111111111111";
constexpr const char* link2 = "magnet:?xt=urn:btih:2222222222222222222222222222222222222222";

const std::string notOpened = "未打开链接：";
const std::string noProgram = notOpened + "没有可用的程序";

class RowActionsTest : public WindowFixture {
protected:
    void SetUp() override {
        list = load(windowHandlers()).超级列表框1;
        QGuiApplication::clipboard()->setText(u"before"_s);
    }

    // Runs `step` inside the popup's own loop once it is open, then closes it if
    // `step` left it open.
    void whilePopupOpen(std::function<void(QMenu*)> step) {
        QTimer::singleShot(0, list, [step = std::move(step)] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) return;
            step(popup);
            if (popup->isVisible()) popup->close();
        });
    }

    // One row per link (UTF-8, turned into program text as the list holds it).
    void showLinks(const std::vector<std::string>& links) {
        for (const std::string& link : links) {
            const int row = insertRow(list);
            setCellText(list, row, numberColumn, std::to_string(row + 1));
            setCellText(list, row, linkColumn, utf8ToGbk(link));
        }
    }

    void download(int row) {
        list->selectRow(row);
        window().迅雷下载->trigger();
    }

    std::string statusLine() { return window().标签2->text().toStdString(); }

    OpenerStandIn opener;
    ResultList* list = nullptr;
};

TEST_F(RowActionsTest, RightClickOnARowWithALinkOpensTheMenuAtTheCursor) {
    fillLinks(list, {link1, link2});
    QSignalSpy shown(window().右键菜单, &QMenu::aboutToShow);
    const QPoint cursor(200, 150);
    QCursor::setPos(cursor);
    QMenu* popupSeen = nullptr;
    QPoint popupAt;
    whilePopupOpen([&](QMenu* popup) {
        popupSeen = popup;
        popupAt = popup->pos();
    });
    clickRow(list, 1, Qt::RightButton);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(popupSeen, window().右键菜单);
    EXPECT_EQ(popupAt, cursor);
    EXPECT_EQ(cursorPosition(), cursor);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(RowActionsTest, RightClickWithoutALinkShowsNoMenu) {
    fillLinks(list, {link1, ""});
    QSignalSpy shown(window().右键菜单, &QMenu::aboutToShow);
    whilePopupOpen([](QMenu*) {});
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, {100, list->viewport()->height() - 5});
    EXPECT_EQ(currentRow(list), -1);
    clickRow(list, 1, Qt::RightButton);
    EXPECT_EQ(currentRow(list), 1);
    EXPECT_EQ(shown.count(), 0);
}

// The keyboard opens the menu below the selected row, wherever the mouse is,
// and scrolls a row out of sight into view first.
TEST_F(RowActionsTest, MenuKeyAndShiftF10OpenTheMenuAtTheSelectedRow) {
    std::vector<std::string> links(200, link1);
    showLinks(links);
    QCursor::setPos(5, 5);
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        for (int row : {3, 190}) {
            SCOPED_TRACE("row " + std::to_string(row));
            list->scrollToTop();
            list->selectRow(row);
            list->scrollToTop();
            QMenu* popupSeen = nullptr;
            QPoint popupAt;
            whilePopupOpen([&](QMenu* popup) {
                popupSeen = popup;
                popupAt = popup->pos();
            });
            QTest::keyClick(list, key, modifiers);
            ASSERT_EQ(popupSeen, window().右键菜单);
            const QRect rowRect = list->visualRect(list->model()->index(row, numberColumn));
            EXPECT_TRUE(list->viewport()->rect().contains(rowRect.center())) << "row not in view";
            QPoint below = list->viewport()->mapToGlobal(QPoint(rowRect.left(), rowRect.bottom()));
            // A menu is kept on the screen; the test screen is narrower than the window.
            below.setX(std::max(below.x(), list->screen()->availableGeometry().left()));
            EXPECT_EQ(popupAt, below);
        }
    }
}

TEST_F(RowActionsTest, MenuKeyWithoutARowOrWithoutALinkShowsNoMenu) {
    fillLinks(list, {link1, ""});
    QSignalSpy shown(window().右键菜单, &QMenu::aboutToShow);
    whilePopupOpen([](QMenu*) {});
    QTest::keyClick(list, Qt::Key_Menu);
    list->selectRow(1);
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(shown.count(), 0);
}

TEST_F(RowActionsTest, ChoosingCopyInThePopupCopiesTheClickedRowsLink) {
    fillLinks(list, {link1, link2});
    whilePopupOpen([](QMenu* popup) {
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    clickRow(list, 1, Qt::RightButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(link2));
}

// The clipboard gets the link as the page meant it, and nothing that could
// act on a terminal or disguise the text it is pasted into.
TEST_F(RowActionsTest, CopyGivesTheDecodedLinkWithoutUnsafeCharacters) {
    struct Case {
        std::string cell;    // UTF-8
        std::string copied;  // UTF-8
    };
    const Case cases[] = {
        {"magnet:?xt=urn:btih:abc&amp;dn=a&amp;tr=udp%3A%2F%2Fx",
         "magnet:?xt=urn:btih:abc&dn=a&tr=udp%3A%2F%2Fx"},
        {"magnet:?dn=老炮儿&#x1F600;&#39;&quot;", "magnet:?dn=老炮儿😀'\""},
        {"magnet:?dn=a\x1b]0;title\x07&#x1b;[31mb\x7f&#127;", "magnet:?dn=a]0;title[31mb"},
        {"magnet:?dn=\u202Egpj.exe&#x2066;\u200F&#x85;\u0085x", "magnet:?dn=gpj.exex"},
        {"magnet:?dn=a\r\nb\tc", "magnet:?dn=abc"},
        // Decoded once: a reference written out in the page stays one.
        {"magnet:?dn=&amp;lt;&#0;&#xD800;", "magnet:?dn=&lt;&#0;&#xD800;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        deleteAllRows(list);
        showLinks({c.cell});
        list->selectRow(0);
        window().复制下载地址->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied);
    }
}

TEST_F(RowActionsTest, CopyWithoutARowOrLinkLeavesTheClipboardAsItWas) {
    fillLinks(list, {link1, ""});
    window().复制下载地址->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
    list->selectRow(1);
    window().复制下载地址->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
}

TEST_F(RowActionsTest, DownloadSetsTheBrowserBoxToTheLinkAsItIs) {
    fillLinks(list, {link1, "http://127.0.0.1:8765/not-a-magnet?a=1&amp;b=2"});
    download(1);
    EXPECT_EQ(asProgramText(window().超文本浏览框1->address()),
              asProgramText("http://127.0.0.1:8765/not-a-magnet?a=1&amp;b=2"));
    EXPECT_EQ(opener.linksOnceArrived(1),
              std::vector<std::string>{"http://127.0.0.1:8765/not-a-magnet?a=1&b=2"});
    deleteAllRows(list);
    window().迅雷下载->trigger();
    EXPECT_EQ(asProgramText(window().超文本浏览框1->address()), asProgramText(""));
}

// Each download scheme goes to the opener as its one argument, decoded and
// otherwise byte for byte; every other link is refused with its reason, and
// the opener never sees it.
TEST_F(RowActionsTest, OnlyDownloadLinksReachTheOpenerAsThePageMeantThem) {
    const std::string longTail(longestHandedLink - std::string("magnet:?dn=").size(), 'a');
    struct Case {
        std::string cell;     // UTF-8, as the page wrote it
        std::string handed;   // what the opener gets; empty when refused
        std::string refusal;  // the status line's reason when refused
    };
    const std::vector<Case> cases = {
        {"magnet:?xt=urn:btih:abc&amp;dn=a+b&amp;tr=udp%3A%2F%2Ft%3A80",
         "magnet:?xt=urn:btih:abc&dn=a+b&tr=udp%3A%2F%2Ft%3A80", ""},
        {"MAGNET:?xt=urn:btih:ABC&#38;dn=%7e%7E", "MAGNET:?xt=urn:btih:ABC&dn=%7e%7E", ""},
        {"http://Example.COM:8080/A%2fB?q=老炮儿#Frag",
         "http://Example.COM:8080/A%2fB?q=老炮儿#Frag", ""},
        {"HtTpS://[::1]/x?a=&#x4E2D;&#25991;", "HtTpS://[::1]/x?a=中文", ""},
        {"thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vYS5ta3ZaWg==",
         "thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vYS5ta3ZaWg==", ""},
        {"flashget://W0ZMQVNIR0VUXQ==&amp;x", "flashget://W0ZMQVNIR0VUXQ==&x", ""},
        {"qqdl://aHR0cDovL2V4YW1wbGUuY29t", "qqdl://aHR0cDovL2V4YW1wbGUuY29t", ""},
        {"magnet:?dn=" + longTail, "magnet:?dn=" + longTail, ""},
        // The limit is on the decoded link: references count as what they give.
        {"magnet:?dn=&amp;" + longTail.substr(1), "magnet:?dn=&" + longTail.substr(1), ""},
        {"magnet:?dn=" + longTail + "a", "", "过长"},
        {"javascript:alert(1)", "", "不支持的类型"},
        {"&#106;avascript:alert(1)", "", "不支持的类型"},
        {"data:text/html,<b>x</b>", "", "不支持的类型"},
        {"mailto:a@example.com?attach=/etc/passwd", "", "不支持的类型"},
        {"smb://host/share", "", "不支持的类型"},
        {"file:///etc/passwd", "", "不支持的类型"},
        {"tencent://Message/?Uin=1", "", "不支持的类型"},
        {"ed2k://|file|a.mkv|1|0123|/", "", "不支持的类型"},
        {"/etc/passwd", "", "不支持的类型"},
        {"--help", "", "不支持的类型"},
        {" magnet:?xt=urn:btih:abc", "", "不支持的类型"},
        {"magnet2:?xt", "", "不支持的类型"},
        {"magnet", "", "不支持的类型"},
        {"老炮:abc", "", "不支持的类型"},
        {"magnet:?dn=a\x1b[31mb", "", "含控制字符"},
        {"magnet:?dn=a&#27;[31mb", "", "含控制字符"},
        {"magnet:?dn=a&#x7F;", "", "含控制字符"},
        {"magnet:?dn=a&#x85;", "", "含控制字符"},
        {"magnet:?dn=a\u202Egpj.exe", "", "含控制字符"},
        {"http://example.com/&#x2069;", "", "含控制字符"},
        {"magnet:?dn=a\nb", "", "含控制字符"},
    };
    std::vector<std::string> cells;
    for (const Case& c : cases) cells.push_back(c.cell);
    showLinks(cells);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.cell.substr(0, 80));
        setText(window().标签2, "");
        download(int(i));
        if (c.handed.empty()) {
            EXPECT_EQ(statusLine(), notOpened + c.refusal);
        } else {
            EXPECT_EQ(statusLine(), "已打开链接");
            expected.push_back(c.handed);
        }
    }
    // Each launch is a process of its own, so calls may be recorded in any order.
    std::vector<std::string> handed = opener.linksOnceArrived(expected.size());
    std::sort(handed.begin(), handed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(handed, expected);
}

// A copy or a hand-off, from every place the user reaches it, says so at
// once; a moment later the status line holds the command's message and its
// detail again, never a refusal shown before the good outcome.
TEST_F(RowActionsTest, AGoodOutcomeIsConfirmedThenGivesWayToTheCommandsMessage) {
    showLinks({"magnet:?dn=a\x1b[31mb", link1});
    const auto selectGood = [this] { list->selectRow(1); };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string confirmation;
    };
    const Case cases[] = {
        {"复制下载地址",
         [&] {
             selectGood();
             window().复制下载地址->trigger();
         },
         "已复制下载地址"},
        {"Ctrl+C",
         [&] {
             selectGood();
             QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
         },
         "已复制下载地址"},
        {"迅雷下载", [this] { download(1); }, "已打开链接"},
        {"Enter",
         [&] {
             selectGood();
             QTest::keyClick(list, Qt::Key_Return);
         },
         "已打开链接"},
        {"double click",
         [this] {
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                                list->visualRect(list->model()->index(1, numberColumn)).center());
         },
         "已打开链接"},
    };
    const QString message = u"此次采集共耗时0.25秒"_s;
    const QString detail = u"第 1 页，2 条结果"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setText(window().标签2, toProgramText(message));
        setDetail(window().标签2, toProgramText(detail));
        download(0);
        EXPECT_EQ(statusLine(), notOpened + "含控制字符");
        c.act();
        EXPECT_EQ(statusLine(), c.confirmation);
        QTRY_COMPARE_WITH_TIMEOUT(window().标签2->text(), message, 30'000);
        EXPECT_EQ(window().标签2->toolTip(), detail);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), link1);
    EXPECT_EQ(opener.linksOnceArrived(3), std::vector<std::string>(3, link1));
}

TEST_F(RowActionsTest, EachSupportButtonHandsItsChatLinkAsWritten) {
    QTest::mouseClick(window().按钮1, Qt::LeftButton);
    EXPECT_EQ(opener.linksOnceArrived(1),
              std::vector<std::string>{std::string("tencent://Message/?Uin=") +
                                       buildConfig::supportAccount1});
    QTest::mouseClick(window().按钮2, Qt::LeftButton);
    EXPECT_EQ(opener.linksOnceArrived(2).back(),
              std::string("tencent://Message/?Uin=") + buildConfig::supportAccount2);
}

// A launch returns at once, whatever the opener does; its failure is told
// when the opener ends. Success is confirmed for a moment, and then the
// status line holds what it held before.
TEST_F(RowActionsTest, TheOpenerRunsBesideTheWindowAndItsFailureIsTold) {
    fillLinks(list, {link1});
    setText(window().标签2, "kept");
    opener.hold();
    download(0);
    EXPECT_EQ(statusLine(), "已打开链接");
    ASSERT_EQ(opener.linksOnceArrived(1), std::vector<std::string>{link1});
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(statusLine()), u"kept"_s, 30'000);
    opener.setExitCode(3);
    opener.release();
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(statusLine()),
                              QString::fromStdString(noProgram), 30'000);
    EXPECT_EQ(window().标签2->toolTip().toStdString(),
              "系统中没有能打开此链接的程序。技术细节：“xdg-open exited with 3”");

    setText(window().标签2, "kept");
    opener.setExitCode(0);
    QTest::mouseClick(window().按钮1, Qt::LeftButton);
    opener.linksOnceArrived(2);
    download(0);
    opener.linksOnceArrived(3);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(statusLine()), u"kept"_s, 30'000);
    // An exit seen after the record was written; give it the time a failure had.
    QTest::qWait(200);
    EXPECT_EQ(statusLine(), "kept");
}

TEST_F(RowActionsTest, WithoutAnOpenerTheStatusLineSaysSo) {
    fillLinks(list, {link1});
    opener.leaveNoOpener();
    for (const std::function<void()>& launch :
         {std::function<void()>([this] { download(0); }),
          std::function<void()>([this] { QTest::mouseClick(window().按钮2, Qt::LeftButton); })}) {
        setText(window().标签2, "");
        launch();
        EXPECT_EQ(statusLine(), noProgram);
        EXPECT_NE(window().标签2->toolTip().toStdString().find("xdg-open"), std::string::npos);
    }
    EXPECT_TRUE(opener.calls().empty());
}

}  // namespace
