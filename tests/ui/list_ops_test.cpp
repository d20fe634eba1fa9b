// The result list through the toolkit operations, and what the user does to it
// with the mouse.
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/window_fixture.h"
#include "ui/program_text.h"
#include "ui/result_list.h"
#include "ui/toolkit.h"

using namespace Qt::StringLiterals;

namespace {

// The tooltip's text as a reader sees it, whether it was given as plain or rich text.
QString tooltipAsRead() {
    QTextDocument document;
    if (Qt::mightBeRichText(QToolTip::text())) {
        document.setHtml(QToolTip::text());
    } else {
        document.setPlainText(QToolTip::text());
    }
    return document.toPlainText();
}

// Appends a row of the given texts, each stored on its own.
void appendRowOfTexts(ListRows& rows, const std::array<std::string_view, listColumnCount>& cells) {
    ListRows::Row& row = rows.rows.emplace_back();
    for (int column = 0; column < listColumnCount; ++column)
        row[column] = rows.appendText(cells[column]);
}

class ListOpsTest : public WindowFixture {
protected:
    void SetUp() override { list = load().超级列表框1; }

    ResultList* list = nullptr;
};

TEST_F(ListOpsTest, InsertRowAppendsEmptyRowsAndReturnsTheirIndex) {
    EXPECT_EQ(insertRow(list), 0);
    setCellText(list, 0, 4, "first");
    EXPECT_EQ(insertRow(list), 1);
    EXPECT_EQ(rowCount(list), 2);
    EXPECT_EQ(asProgramText(getCellText(list, 0, 4)), asProgramText("first"));
    EXPECT_EQ(asProgramText(getCellText(list, 1, 4)), asProgramText(""));
}

TEST_F(ListOpsTest, CellsReadBackWholeAndOutsideTheListAsEmptyText) {
    fillLinks(list, {"magnet:?xt=urn:btih:aaa", "magnet:?xt=urn:btih:bbb"});
    setCellText(list, 1, 4, "\xC0\xCF\xC5\xDA\xB6\xF9.mkv");
    setCellText(list, 5, 4, "ignored");
    setCellText(list, 0, 6, "ignored");
    struct Case {
        int row, column;
        std::string want;
    };
    const Case cases[] = {
        {0, 5, "magnet:?xt=urn:btih:aaa"},
        {1, 5, "magnet:?xt=urn:btih:bbb"},
        {0, 1, "1"},
        {1, 1, "2"},
        {1, 4, "\xC0\xCF\xC5\xDA\xB6\xF9.mkv"},
        {0, 0, ""},
        {-1, 5, ""},
        {2, 5, ""},
        {5, 4, ""},
        {0, 6, ""},
        {0, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(asProgramText(getCellText(list, c.row, c.column)), asProgramText(c.want));
    }
    EXPECT_EQ(rowCount(list), 2);
    EXPECT_EQ(list->model()->index(1, 4).data().toString(), u"老炮儿.mkv"_s);
}

// The list keeps its cells in Qt's text; whatever program text the page can
// give (two- and four-byte GB18030, characters beyond the BMP, controls) shows
// as its characters and reads back byte for byte, whether a row came whole or
// cell by cell.
TEST_F(ListOpsTest, CellsKeepEveryCharacterOfTheProgramText) {
    struct Case {
        const char* what;
        std::string text;
        QString shown;
    };
    const Case cases[] = {
        {"two-byte", "\xC0\xCF\xC5\xDA\xB6\xF9.mkv", u"老炮儿.mkv"_s},
        {"four-byte BMP", "\x81\x30\x81\x30", u"\u0080"_s},
        {"beyond the BMP", "\x95\x32\x82\x36 \x94\x39\xFC\x36", u"\U00020000 \U0001F600"_s},
        {"euro and a tab", "\xA2\xE3\t", u"€\t"_s},
        {"empty", "", u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deleteAllRows(list);
        ListRows whole;
        appendRowOfTexts(whole, {"", "", "", "", c.text, ""});
        appendRows(list, std::move(whole));
        setCellText(list, insertRow(list), nameColumn, c.text);
        for (int row : {0, 1}) {
            EXPECT_EQ(asProgramText(getCellText(list, row, nameColumn)), asProgramText(c.text));
            EXPECT_EQ(list->model()->index(row, nameColumn).data().toString(), c.shown);
        }
    }
}

// A row that repeats a text (a collection writes the update time into the
// label column too) shows it in each cell, and a later write to one cell
// leaves the others as they were.
TEST_F(ListOpsTest, RepeatedCellsOfAWholeRowStayApartOnWrite) {
    const std::string time = "2024-01-01 12:00:00";
    const std::string name = "\xC0\xCF\xC5\xDA\xB6\xF9.mkv";
    ListRows whole;
    const TextSpan timeSpan = whole.appendText(time);
    const TextSpan nameSpan = whole.appendText(name);
    whole.rows.push_back({timeSpan, whole.appendText("1"), timeSpan, nameSpan, nameSpan, {}});
    appendRows(list, std::move(whole));
    setCellText(list, 0, labelColumn, "changed");
    setCellText(list, 0, nameColumn, "");
    const std::string want[listColumnCount] = {"changed", "1", time, name, "", ""};
    for (int column = 0; column < listColumnCount; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(asProgramText(getCellText(list, 0, column)), asProgramText(want[column]));
    }
    EXPECT_EQ(list->model()->index(0, sizeColumn).data().toString(), u"老炮儿.mkv"_s);
}

// The cells share one buffer of text. However a list was filled, one cell
// rewritten over and over reads back its last text while every other cell
// keeps its own (a shared text too, and a non-ASCII one, and one cut at its
// zero byte), and the old texts are reclaimed instead of piling up; deleting
// the rows gives the buffer back, and the next list starts clean.
TEST_F(ListOpsTest, RewritingACellKeepsTheOthersAndReclaimsItsOldTexts) {
    using namespace std::string_literals;
    const std::string time = "2024-01-01 12:00:00";
    const std::string name = programText(u8"测试.mkv");
    using Cells = std::array<std::string, listColumnCount>;
    const std::vector<Cells> rows = {
        {time, "1", time, "1.37 GB", name, "magnet:?xt=urn:btih:a"},
        {time, "2", time, "", "ab\0cd"s, "magnet:?xt=urn:btih:b"},
        {"", "3", "", "", "", ""},
    };
    // Whole rows as a collect hands them over: a text a row repeats is stored once.
    const auto fillWhole = [&] {
        ListRows whole;
        for (const Cells& cells : rows) {
            ListRows::Row& spans = whole.rows.emplace_back();
            for (int column = 0; column < listColumnCount; ++column) {
                const auto* earlier =
                    std::find(cells.begin(), cells.begin() + column, cells[column]);
                spans[column] = earlier != cells.begin() + column ? spans[earlier - cells.begin()]
                                                                  : whole.appendText(cells[column]);
            }
        }
        appendRows(list, std::move(whole));
    };
    const auto fillCellByCell = [&] {
        for (const Cells& cells : rows) {
            const int at = insertRow(list);
            for (int column = 0; column < listColumnCount; ++column)
                setCellText(list, at, column, cells[column]);
        }
    };
    // What each cell holds and shows once the link of row 0 is rewritten (the
    // texts after it move when its old ones are reclaimed) and the label of
    // row 1 is changed.
    std::vector<Cells> held = rows;
    held[0][linkColumn] = "last";
    held[1][labelColumn] = "changed";
    held[1][nameColumn] = "ab";
    const QString time16 = u"2024-01-01 12:00:00"_s;
    const QString shown[3][listColumnCount] = {
        {time16, u"1"_s, time16, u"1.37 GB"_s, u"测试.mkv"_s, u"last"_s},
        {u"changed"_s, u"2"_s, time16, u""_s, u"ab"_s, u"magnet:?xt=urn:btih:b"_s},
        {u""_s, u"3"_s, u""_s, u""_s, u""_s, u""_s},
    };
    constexpr int rewrites = 100'000;
    const struct {
        const char* what;
        std::function<void()> fill;
    } cases[] = {{"whole rows", fillWhole}, {"cell by cell", fillCellByCell}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        deleteAllRows(list);
        EXPECT_LT(list->resultModel().heldTextBytes(), 64u);
        c.fill();
        for (int i = 0; i < rewrites; ++i)
            setCellText(list, 0, linkColumn, "magnet:?xt=urn:btih:" + std::to_string(i));
        setCellText(list, 0, linkColumn, "last");
        setCellText(list, 1, labelColumn, "changed");
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < listColumnCount; ++column) {
                SCOPED_TRACE(testing::Message() << row << "," << column);
                EXPECT_EQ(list->model()->index(row, column).data().toString(), shown[row][column]);
                EXPECT_EQ(asProgramText(getCellText(list, row, column)),
                          asProgramText(held[row][column]));
            }
        // Every rewrite kept would hold millions of bytes.
        EXPECT_LT(list->resultModel().heldTextBytes(), 4 * ListCells::wasteFloorBytes);
    }
}

// A name or link cut short by its column shows its whole text as a tooltip
// (at most the first 2,000 characters), as plain text; a whole one, or another
// column, none.
TEST_F(ListOpsTest, CutNameOrLinkShowsItsTextAsTooltip) {
    const std::string longName(3000, 'n');
    const std::string longLink = "magnet:?xt=urn:btih:" + std::string(200, 'a');
    struct Case {
        const char* what;
        int column;
        std::string text;
        QString tooltip;  // empty: none shown
    };
    const Case cases[] = {
        {"long name", nameColumn, longName, QString(2000, u'n')},
        {"long link", linkColumn, longLink, QString::fromStdString(longLink)},
        {"short name", nameColumn, "short.mkv", {}},
        {"long size", sizeColumn, longName, {}},
        // A link reads as the copy command gives it: its character references
        // decoded, its controls left out.
        {"link with references", linkColumn, longLink + "&amp;dn=a&amp;tr=&lt;b&gt;",
         QString::fromStdString(longLink) + u"&dn=a&tr=<b>"_s},
        {"link with a control", linkColumn, longLink + "\x1b[31m",
         QString::fromStdString(longLink) + u"[31m"_s},
        // A '<' or '&' in a name is itself, not markup.
        {"name with markup", nameColumn, "<b>bold</b> &amp; " + longName,
         u"<b>bold</b> &amp; "_s + QString::fromStdString(longName).left(1982)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
        deleteAllRows(list);
        setCellText(list, insertRow(list), c.column, c.text);
        const QPoint at = list->visualRect(list->model()->index(0, c.column)).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        EXPECT_EQ(QToolTip::isVisible(), !c.tooltip.isEmpty());
        if (!c.tooltip.isEmpty()) {
            EXPECT_EQ(tooltipAsRead(), c.tooltip);
        }
        QToolTip::hideText();
    }
}

// A text too long for its column is shortened in the middle: what the cell
// shows depends on the text's end as well as on its start.
TEST_F(ListOpsTest, LongNamesAndLinksAreShortenedInTheMiddle) {
    for (const int column : {int(nameColumn), int(linkColumn)}) {
        SCOPED_TRACE(column);
        const auto drawn = [&](const std::string& text) {
            deleteAllRows(list);
            setCellText(list, insertRow(list), column, text);
            const QRect cell = list->visualRect(list->model()->index(0, column));
            return list->viewport()->grab(cell).toImage();
        };
        const std::string start(400, 'x');
        const QImage endsInW = drawn(start + "WWWWWWWW");
        const QImage endsInDots = drawn(start + "........");
        const QImage startsWithDots = drawn("........" + start + "WWWWWWWW");
        const auto half = [](const QImage& image, bool right) {
            const int width = image.width() / 2;
            return image.copy(right ? image.width() - width : 0, 0, width, image.height());
        };
        EXPECT_NE(half(endsInW, true), half(endsInDots, true));
        EXPECT_NE(half(endsInW, false), half(startsWithDots, false));
    }
}

// The keyboard in the list: entered with no row selected, the first row
// becomes the current one, on its name; Down and Up go one row at a time,
// Home and End to the first and the last row. One row is selected, and the
// current cell (the one a screen reader reads) is never the label column.
TEST_F(ListOpsTest, KeysMoveOneRowAtATimeFromTheFirst) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    fillLinks(list, {"a", "b", "c", "d"});
    for (int row = 0; row < 4; ++row)
        setCellText(list, row, nameColumn, "name " + std::to_string(row + 1));
    window().按钮2->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    struct Step {
        Qt::Key key;
        int row;  // the current row before the key is pressed
    };
    const Step steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Up, 2}, {Qt::Key_End, 1},
                          {Qt::Key_Down, 3}, {Qt::Key_Home, 3}, {Qt::Key_Up, 0}, {Qt::Key_Down, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "before key " << step.key);
        EXPECT_EQ(currentRow(list), step.row);
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(list->currentIndex().row(), step.row);
        EXPECT_EQ(list->currentIndex().column(), int(nameColumn));
        QAccessibleInterface* focus = QAccessible::queryAccessibleInterface(list)->focusChild();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->text(QAccessible::Name).toStdString(),
                  "name " + std::to_string(step.row + 1));
        QTest::keyClick(list, step.key);
    }
    EXPECT_EQ(currentRow(list), 1);
    // Left walks the cells of the row as far as the row number, never into
    // the label column.
    for (int press = 0; press < listColumnCount; ++press) QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(list->currentIndex(), list->model()->index(1, numberColumn));
    EXPECT_EQ(currentRow(list), 1);
}

// A row chosen before stays chosen when the keyboard comes back to the list.
TEST_F(ListOpsTest, TabBackIntoTheListKeepsTheSelectedRow) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    fillLinks(list, {"a", "b", "c"});
    clickRow(list, 2, Qt::LeftButton);
    window().按钮2->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(currentRow(list), 2);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(currentRow(list), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
}

TEST_F(ListOpsTest, CurrentRowFollowsClicksOfEitherButton) {
    fillLinks(list, {"a", "b", "c"});
    EXPECT_EQ(currentRow(list), -1);
    clickRow(list, 2, Qt::LeftButton);
    EXPECT_EQ(currentRow(list), 2);
    clickRow(list, 0, Qt::RightButton);
    EXPECT_EQ(currentRow(list), 0);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
}

TEST_F(ListOpsTest, DoubleClickSelectsTheRow) {
    fillLinks(list, {"a", "b"});
    const QRect cell = list->visualRect(list->model()->index(1, 4));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(currentRow(list), 1);
    EXPECT_EQ(asProgramText(getCellText(list, 1, 5)), asProgramText("b"));
}

TEST_F(ListOpsTest, DeleteAllRowsEmptiesTheListAndItsSelection) {
    fillLinks(list, {"a", "b"});
    clickRow(list, 1, Qt::LeftButton);
    deleteAllRows(list);
    EXPECT_EQ(rowCount(list), 0);
    EXPECT_EQ(currentRow(list), -1);
    EXPECT_EQ(asProgramText(getCellText(list, 1, 5)), asProgramText(""));
    EXPECT_EQ(insertRow(list), 0);
}

TEST_F(ListOpsTest, DraggingAHeaderChangesOnlyTheDisplayOrder) {
    fillLinks(list, {"magnet:?xt=urn:btih:aaa"});
    QHeaderView* header = list->horizontalHeader();
    QWidget* strip = header->viewport();
    const int linkCentre = header->sectionViewportPosition(5) + header->sectionSize(5) / 2;
    const int numberCentre = header->sectionViewportPosition(1) + 5;
    const int y = header->height() / 2;
    QTest::mousePress(strip, Qt::LeftButton, {}, {linkCentre, y});
    for (int x = linkCentre; x > numberCentre; x -= 40) QTest::mouseMove(strip, {x, y});
    QTest::mouseMove(strip, {numberCentre, y});
    QTest::mouseRelease(strip, Qt::LeftButton, {}, {numberCentre, y});

    EXPECT_LT(header->visualIndex(5), header->visualIndex(4));
    EXPECT_EQ(list->model()->headerData(5, Qt::Horizontal).toString(), u"磁力链接"_s);
    EXPECT_EQ(asProgramText(getCellText(list, 0, 5)), asProgramText("magnet:?xt=urn:btih:aaa"));
    EXPECT_EQ(asProgramText(getCellText(list, 0, 1)), asProgramText("1"));
}

TEST_F(ListOpsTest, CellsAreYellowAndTheListIsWhiteBelowTheRows) {
    fillLinks(list, {"a"});
    const QImage image = list->viewport()->grab().toImage();
    const QRect cell = list->visualRect(list->model()->index(0, 4));
    EXPECT_EQ(image.pixelColor(cell.right() - 4, cell.center().y()), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom() + 20), QColor(255, 255, 255));
}

TEST_F(ListOpsTest, HundredThousandRowsFillAndScrollToTheLast) {
    ListRows rows;
    for (std::size_t i = 0; i < 100'000; ++i) appendRowOfTexts(rows, {"", std::to_string(i + 1)});
    appendRows(list, std::move(rows));
    const int row = insertRow(list);
    setCellText(list, row, 5, "magnet:?xt=urn:btih:last");
    list->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(rowCount(list), 100'001);
    const QRect last = list->visualRect(list->model()->index(100'000, 1));
    EXPECT_TRUE(list->viewport()->rect().contains(last));
    EXPECT_EQ(asProgramText(getCellText(list, 99'999, 1)), asProgramText("100000"));
}

}  // namespace
