/*
 * Each test's main window is loaded through loadWindow and held in a QPointer, which TearDown
 * deletes. inertHandlers binds only the window's own created handler, and the helpers click a
 * result row or append numbered link rows.
 */
#include "tests/ui/window_fixture.h"

#include <QTest>

#include <string>
#include <utility>

#include "ui/result_list.h"
#include "ui/toolkit.h"
#include "ui/window_life.h"

void WindowFixture::TearDown() {
    // If the window was already destroyed, the QPointer is null, and deleting null does nothing.
    delete window_;
}

WindowHandlers inertHandlers() {
    const auto nothing = [] {};
    return WindowHandlers{
        .onWindowCreated = onWindowCreated,
        .onCollectClicked = nothing,
        .onNextPageClicked = nothing,
        .onSearchClicked = nothing,
        .onSupportButton1Clicked = nothing,
        .onSupportButton2Clicked = nothing,
        .onResultListRightClick = nothing,
        .onResultListMenuKey = nothing,
        .onDownloadMenuSelected = nothing,
        .onCopyLinkMenuSelected = nothing,
        .onSiteKeyPressed = nothing,
        .onBrowserNavigate = [](const std::string&) {},
    };
}

MainWindow& WindowFixture::load(const WindowHandlers& handlers) {
    window_ = &loadWindow(handlers);
    return *window_;
}

void clickRow(ResultList* list, int row, Qt::MouseButton button) {
    // visualRect is in viewport coordinates, so its center is the point to click on the viewport.
    const QRect cell = list->visualRect(list->model()->index(row, 1));
    QTest::mouseClick(list->viewport(), button, {}, cell.center());
}

void fillLinks(ResultList* list, std::initializer_list<std::string_view> links) {
    for (std::string_view link : links) {
        const int row = insertRow(list);
        // The number is the row index plus one: a new row at index 2 shows "3".
        setCellText(list, row, numberColumn, std::to_string(row + 1));
        setCellText(list, row, linkColumn, link);
    }
}
