// Links leave the program through the real xdg-open and the desktop's handler
// registry: a row's link and the support chat links reach the registered
// program byte for byte, as the page meant them.
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "build_config.h"
#include "tests/actions/xdg_sandbox.h"
#include "tests/ui/window_fixture.h"
#include "text/codepage.h"
#include "ui/result_list.h"
#include "ui/toolkit.h"

namespace {

using Links = std::vector<std::string>;

constexpr const char* magnetLink =
    "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Vantrel+demo";

Links since(Links lines, std::size_t skipped) {
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(skipped));
    return lines;
}

class HandOffTest : public WindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(xdgSandbox().hasOpener())
            << "xdg-open is missing: install the Debian package xdg-utils";
        list = load(windowHandlers()).超级列表框1;
        handedBefore = xdgSandbox().handedLinks().size();
    }

    // The links handed to the handler since the test began, once `count` have
    // arrived. Each launch runs in processes of its own, so this waits for them,
    // up to a bound that only a stuck machine reaches.
    Links handedOnceArrived(std::size_t count) {
        const QDeadlineTimer bound(30'000);
        Links links;
        do {
            QCoreApplication::processEvents();
            links = since(xdgSandbox().handedLinks(), handedBefore);
            if (links.size() >= count) break;
            QThread::msleep(50);
        } while (!bound.hasExpired());
        return links;
    }

    ResultList* list = nullptr;
    std::size_t handedBefore = 0;
};

TEST_F(HandOffTest, DownloadFromThePopupHandsTheLinkToItsHandler) {
    fillLinks(list,
              {"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&amp;dn=Vantrel+demo"});
    QTimer::singleShot(0, list, [] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) return;
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    clickRow(list, 0, Qt::RightButton);
    EXPECT_EQ(handedOnceArrived(1), Links{magnetLink});
}

// No URL layer on the way: no percent-encoding of Chinese, no decoding of
// %7e, no lower-cased host.
TEST_F(HandOffTest, TheHandlerGetsTheLinkByteForByte) {
    const std::string link = "http://Example.COM/老炮儿?a=%7e&b=~";
    fillLinks(list, {utf8ToGbk(link)});
    list->selectRow(0);
    window().迅雷下载->trigger();
    EXPECT_EQ(handedOnceArrived(1), Links{link});
}

TEST_F(HandOffTest, EachSupportButtonOpensItsOwnChatLinkAsWritten) {
    QTest::mouseClick(window().按钮1, Qt::LeftButton);
    const Links first = handedOnceArrived(1);
    QTest::mouseClick(window().按钮2, Qt::LeftButton);
    const Links both = handedOnceArrived(2);
    const std::string prefix = "tencent://Message/?Uin=";
    EXPECT_EQ(first, Links{prefix + buildConfig::supportAccount1});
    EXPECT_EQ(both, (Links{prefix + buildConfig::supportAccount1,
                           prefix + buildConfig::supportAccount2}));
}

}  // namespace
