// A loaded main window per test, and the mouse steps the tests share.
#pragma once

#include <QPointer>

#include <initializer_list>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/readable_text.h"
#include "ui/main_window.h"
#include "ui/window_handlers.h"

class ResultList;

// The window's own created handler, and nothing for every other event: for
// tests of the window itself, without the commands.
WindowHandlers inertHandlers();

class WindowFixture : public testing::Test {
protected:
    void TearDown() override;

    // Loads a fresh window bound to `handlers`.
    MainWindow& load(const WindowHandlers& handlers = inertHandlers());

    MainWindow& window() { return *window_; }

private:
    QPointer<MainWindow> window_;
};

// Clicks the middle of `row` (in its first visible column) with `button`.
void clickRow(ResultList* list, int row, Qt::MouseButton button);

// Appends rows whose link column holds the given links (program text),
// numbered from 1.
void fillLinks(ResultList* list, std::initializer_list<std::string_view> links);
