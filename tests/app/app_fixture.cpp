/*
 * SetUp resets the shared page state and globals and installs the window wait. It then loads the
 * window with the program's own handlers, wrapping the browser-navigate handler so each address is
 * recorded with the link policy's verdict before being passed on. serve starts an in-process HTTP
 * server whose pre-routing handler logs each request target under a mutex, and points searchHost
 * at its port; serveNothing points searchHost at a closed port. The other helpers read the
 * window's cells, status line and page box as text. TearDown deletes the window before stopping
 * the server and releasing globals.
 */
#include "tests/app/app_fixture.h"

#include <QLineEdit>
#include <QTest>

#include "actions/link_actions.h"
#include "app/startup.h"
#include "app/window_wait.h"
#include "search/search_address.h"
#include "search/search_commands.h"
#include "tests/net/closed_port.h"
#include "text/codepage.h"
#include "tools/demo-site/demo_pages.h"
#include "ui/result_list.h"
#include "ui/toolkit.h"
#include "ui/window_handlers.h"
#include "ui/window_life.h"

void AppFixture::SetUp() {
    pageCounter = 0;
    pageSource.clear();
    initGlobals();
    installWindowWait();
    navigations_.clear();
    // The program's own hand-off still runs; the record only watches it.
    WindowHandlers handlers = windowHandlers(siteFromCommandLine_);
    handlers.onBrowserNavigate =
        [this, handOff = handlers.onBrowserNavigate](const std::string& address) {
            // The address is stored as UTF-8. handOffAllowed is true only when checkPageLink
            // returns LinkRefusal::none.
            navigations_.push_back(
                {gbkToUtf8(address), checkPageLink(pageLinkAsMeant(address)) == LinkRefusal::none});
            handOff(address);
        };
    window_ = &loadWindow(handlers);
}

void AppFixture::TearDown() {
    // window_ is a QPointer, so a window already destroyed reads as null here, and the delete does
    // nothing.
    delete window_;
    server_.reset();
    releaseGlobals();
}

void AppFixture::serve(const std::function<void(httplib::Server&)>& routes) {
    server_ = std::make_unique<HttpServer>([this, &routes](httplib::Server& server) {
        server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(pathsMutex_);
            paths_.push_back(request.target);
            // Returning Unhandled passes the request on to the routes added below, so recording
            // never answers a request itself.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        routes(server);
    });
    searchHost = "127.0.0.1:" + std::to_string(server_->port());
}

void AppFixture::serveNothing() {
    searchHost = "127.0.0.1:" + std::to_string(closedPort());
}

std::vector<std::string> AppFixture::requestedPaths() {
    std::lock_guard lock(pathsMutex_);
    return paths_;
}

void AppFixture::click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

std::string AppFixture::cell(int row, int column) {
    return gbkToUtf8(getCellText(window_->超级列表框1, row, column));
}

std::string AppFixture::statusLine() {
    return window_->标签2->text().toStdString();
}

std::string AppFixture::pageBox() {
    return window_->页数编辑框->text().toStdString();
}

std::string AppFixture::statusDetail() {
    const QString tip = window_->标签2->toolTip();
    // A mismatch is only a non-fatal failure; the tooltip is still returned.
    EXPECT_EQ(window_->标签2->accessibleDescription(), tip)
        << "a screen reader reads another detail than the tooltip shows";
    return tip.toStdString();
}
