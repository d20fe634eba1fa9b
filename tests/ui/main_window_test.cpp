// The window as loaded: frame, controls, list columns, menu and tab order,
// checked against the window definition.
#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "build_config.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"
#include "ui/result_list.h"
#include "ui/toolkit.h"

using namespace Qt::StringLiterals;

namespace {

// The definition's two text colours. A case whose colour is red is checked as a readable shade of
// red, not for equality.
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);

// One control of the window definition: object name, a class name checked with inherits, geometry
// in the client area, caption and text colour where the definition sets them (an empty optional is
// not checked), and whether it is shown.
struct ControlCase {
    QString name;
    const char* kind;
    QRect place;
    std::optional<QString> text;
    std::optional<QColor> textColour;
    bool shown;
};

// The support accounts and the site come from build configuration, so the expected captions follow
// the values of the build. The notice keeps its \r\n breaks, because captionOf returns a label's
// text as it was set.
std::vector<ControlCase> windowDefinition() {
    const QString account1 = QString::fromUtf8(buildConfig::supportAccount1);
    const QString account2 = QString::fromUtf8(buildConfig::supportAccount2);
    const QString notice = u"持续更新～\r\n   如发现有搜索不到的种子\r\n   请联系QQ："_s +
                           account1 + u"\r\n   官网："_s +
                           QString::fromUtf8(buildConfig::makerSite);
    return {
        {u"标签2"_s, "QLabel", {17, 8, 272, 24}, u""_s, red, true},
        {u"搜索按钮"_s, "QPushButton", {304, 3, 96, 32}, u"搜索"_s, {}, false},
        {u"搜索编辑框"_s, "QLineEdit", {8, 40, 288, 32}, u"老炮儿"_s, black, true},
        {u"采集按钮"_s, "QPushButton", {304, 40, 96, 32}, u"数据采集"_s, {}, true},
        {u"下一页按钮"_s, "QPushButton", {408, 40, 96, 32}, u"下一页"_s, {}, true},
        {u"标签1"_s, "QLabel", {534, 40, 32, 32}, u"页数"_s, black, true},
        {u"页数编辑框"_s, "QLineEdit", {576, 40, 72, 32}, u""_s, black, true},
        {u"按钮1"_s, "QPushButton", {656, 17, 96, 56}, u"在线QQ客服01"_s, {}, true},
        {u"按钮2"_s, "QPushButton", {761, 16, 96, 56}, u"在线QQ客服02"_s, {}, true},
        {u"标签4"_s, "QLabel", {864, 10, 152, 64}, u"加QQ第一时间获取最新动态"_s, red, true},
        {u"标签5"_s, "QLabel", {892, 13, 88, 16}, u"QQ："_s + account1, red, true},
        {u"标签6"_s, "QLabel", {893, 53, 88, 16}, u"QQ："_s + account2, red, true},
        {u"超级列表框1"_s, "QTableView", {8, 88, 1008, 400}, {}, {}, true},
        {u"标签3"_s, "QLabel", {263, 489, 545, 15}, notice, red, true},
        {u"超文本浏览框1"_s, "BrowserBox", {792, 336, 32, 40}, {}, {}, false},
    };
}

// Tries QLabel, then QAbstractButton, then QLineEdit. Any other widget gives an empty string, so
// only cases for these kinds set a text.
QString captionOf(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* editBox = qobject_cast<const QLineEdit*>(control)) return editBox->text();
    return {};
}

// A line edit draws its typed text in the Text role, and a label in WindowText, so the role
// follows the kind of control.
QColor textColourOf(const QWidget* control) {
    const auto role =
        qobject_cast<const QLineEdit*>(control) ? QPalette::Text : QPalette::WindowText;
    return control->palette().color(role);
}

// WCAG 2 contrast of two colours, from its relative luminance.
double contrastRatio(QColor a, QColor b) {
    // Turns an sRGB channel in 0..1 into linear light. At or below 0.03928 it is scaled down;
    // above that it goes through the 2.4 power curve.
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Green weighs most and blue least in the relative luminance, which runs from 0 for black to 1
    // for white.
    const auto luminance = [&](QColor c) {
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Divides the lighter by the darker, each plus 0.05, so the ratio runs from 1 to 21. Black on
    // white gives 1.05/0.05 = 21. Pure red has luminance 0.2126: on black it gives 0.2626/0.05 ≈
    // 5.25, on white 1.05/0.2626 ≈ 4.0.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What normal text needs to be read, by WCAG 2 (AA).
constexpr double readable = 4.5;

// The definition's red, or a darker or lighter shade of it: no other hue.
bool isShadeOfRed(QColor colour) {
    // Green must equal blue and stay below red, and either red is full or green and blue are zero.
    // (255,0,0), (180,0,0) and (255,120,120) pass; (200,50,50) fails.
    return colour.green() == colour.blue() && colour.red() > colour.green() &&
           (colour.red() == 255 || colour.green() == 0);
}

// Uses the Window role of the control's own palette as the background, so a palette set on the
// control counts.
double contrastOnItsBackground(const QWidget* control) {
    return contrastRatio(textColourOf(control), control->palette().color(QPalette::Window));
}

class MainWindowTest : public WindowFixture {
protected:
    // Every test starts from a freshly loaded window.
    void SetUp() override { load(); }
};

TEST_F(MainWindowTest, ControlsFollowTheWindowDefinition) {
    for (const ControlCase& want : windowDefinition()) {
        SCOPED_TRACE(want.name.toStdString());
        // findChild searches the whole tree under the client area by object name, not only its
        // direct children.
        const auto* control = window().clientArea()->findChild<QWidget*>(want.name);
        ASSERT_NE(control, nullptr);
        // inherits takes a class name, so a subclass of the named class passes too.
        EXPECT_TRUE(control->inherits(want.kind));
        EXPECT_EQ(control->geometry(), want.place);
        // isVisible needs the window shown as well. The search button and the browser box are
        // expected hidden.
        EXPECT_EQ(control->isVisible(), want.shown);
        if (want.text) {
            EXPECT_EQ(captionOf(control), *want.text);
        }
        // Red labels may be drawn in an adjusted shade, so they are checked by hue and by contrast
        // rather than by equality.
        if (want.textColour == red) {
            // Red as far as it can be read on the background drawn.
            EXPECT_TRUE(isShadeOfRed(textColourOf(control)))
                << textColourOf(control).name().toStdString();
            EXPECT_GE(contrastOnItsBackground(control), readable);
        } else if (want.textColour) {
            EXPECT_EQ(textColourOf(control), *want.textColour);
        }
    }
}

// Under a dark desktop palette the black label takes a colour that can be
// read on it, and a light palette brings black back. The red labels keep
// their red wherever it can be read (on black); elsewhere they take the
// nearest shade of red that can be: darker on a light background, lighter on
// a dark one.
TEST_F(MainWindowTest, LabelsStayReadableInLightAndDarkPalettes) {
    // Restored at the end, so the tests after this one meet the default palette.
    const QPalette saved = QApplication::palette();
    struct PaletteCase {
        const char* what;
        QColor window;
        QColor text;
        bool pureRed;  // whether the red labels draw the definition's red itself
    };
    // Only the black background expects the pure red, because pure red reaches 5.25 only on black
    // and falls to about 4.0 on white. In the dark blue case the palette's own text is too dark as
    // well, so the black label's colour must not be taken from it.
    const PaletteCase cases[] = {
        {"light grey of the themed style", QColor(0xef, 0xef, 0xef), QColor(0, 0, 0), false},
        {"white", QColor(255, 255, 255), QColor(0, 0, 0), false},
        {"dark grey, white text", QColor(0x35, 0x35, 0x35), QColor(255, 255, 255), false},
        {"black, light grey text", QColor(0, 0, 0), QColor(0xdd, 0xdd, 0xdd), true},
        {"dark blue, text too dark as well", QColor(0x10, 0x18, 0x30), QColor(0x30, 0x30, 0x30),
         false},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.what);
        QPalette colours = saved;
        colours.setColor(QPalette::Window, c.window);
        colours.setColor(QPalette::WindowText, c.text);
        QApplication::setPalette(colours);
        // Each palette meets a window opened under it: in this test program a
        // later application palette did not reach an open window's controls.
        load();
        EXPECT_GE(contrastOnItsBackground(window().标签1), readable)
            << textColourOf(window().标签1).name().toStdString();
        for (const QWidget* label : std::initializer_list<const QWidget*>{
                 window().标签2, window().标签3, window().标签4, window().标签5, window().标签6}) {
            SCOPED_TRACE(label->objectName().toStdString());
            const QColor drawn = textColourOf(label);
            // The label's background stays the palette's window colour, so readability has to come
            // from the text colour alone.
            EXPECT_EQ(label->palette().color(QPalette::Window), c.window);
            EXPECT_GE(contrastOnItsBackground(label), readable) << drawn.name().toStdString();
            EXPECT_TRUE(isShadeOfRed(drawn)) << drawn.name().toStdString();
            // The pure red is drawn exactly where the case expects it, and a shade everywhere
            // else.
            EXPECT_EQ(drawn == red, c.pureRed) << drawn.name().toStdString();
        }
    }
    // Puts back the saved palette and reloads the window, so the black label must return to black.
    QApplication::setPalette(saved);
    load();
    EXPECT_EQ(textColourOf(window().标签1), black);
}

TEST_F(MainWindowTest, FrameHasTitleAndFixedSizeAndNoMaximiseBox) {
    EXPECT_EQ(window().windowTitle(), u"Vantrel 【Orlimex】"_s);
    // Equal minimum and maximum sizes are what keep the frame from being resized.
    EXPECT_EQ(window().minimumSize(), window().maximumSize());
    const Qt::WindowFlags flags = window().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(MainWindowTest, ClientAreaLiesBelowTheMenuBar) {
    const QWidget* client = window().centralWidget();
    // Both the central widget and the client area measure 1030 by 505, so nothing is added around
    // the client area.
    EXPECT_EQ(client->size(), QSize(1030, 505));
    EXPECT_EQ(window().clientArea()->size(), QSize(1030, 505));
    // The client area's origin maps onto the central widget's position, so it fills that widget
    // from its top left.
    EXPECT_EQ(window().clientArea()->mapTo(&window(), QPoint(0, 0)), client->pos());
    EXPECT_EQ(client->geometry().top(), window().menuBar()->geometry().bottom() + 1);
    // The height is only the menu bar plus the client area, with no other bar inside the frame.
    EXPECT_EQ(window().height(), window().menuBar()->height() + 505);
    EXPECT_EQ(window().width(), 1030);
}

TEST_F(MainWindowTest, OpensCentredOnTheScreen) {
    const QRect screen = window().screen()->geometry();
    const QRect frame = window().frameGeometry();
    // Integer division: an odd leftover pixel goes to the right or bottom of the frame.
    EXPECT_EQ(frame.x(), screen.x() + (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.y(), screen.y() + (screen.height() - frame.height()) / 2);
}

TEST_F(MainWindowTest, MenuBarHoldsTheRowMenu) {
    const QList<QAction*> entries = window().menuBar()->actions();
    // The bar holds one entry, whose menu is the row menu itself.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]->text(), u"右键菜单"_s);
    EXPECT_EQ(entries[0]->menu(), window().右键菜单);
    QStringList items;
    for (const QAction* item : window().右键菜单->actions()) {
        EXPECT_TRUE(item->isEnabled());
        EXPECT_FALSE(item->isCheckable());
        EXPECT_TRUE(item->shortcut().isEmpty());
        items << item->text();
    }
    EXPECT_EQ(items, (QStringList{u"迅雷下载"_s, u"复制下载地址"_s}));
}

TEST_F(MainWindowTest, ResultListHasSixLeftAlignedColumnsAndNoRows) {
    const ResultList* list = window().超级列表框1;
    const QStringList titles{u""_s,         u"序号"_s,     u"更新时间"_s,
                             u"文件大小"_s, u"文件名称"_s, u"磁力链接"_s};
    // Column 0 has width 0 yet is not hidden, so the section still exists and can be dragged.
    const int widths[] = {0, 50, 130, 100, 400, 300};
    ASSERT_EQ(list->model()->columnCount(), 6);
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
        EXPECT_EQ(list->horizontalHeader()->sectionSize(column), widths[column]);
        EXPECT_FALSE(list->horizontalHeader()->isSectionHidden(column));
        const auto alignment =
            list->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
        // Header alignment comes from the model's TextAlignmentRole, not from the header view.
        EXPECT_TRUE(alignment.value<Qt::Alignment>().testFlag(Qt::AlignLeft));
    }
    EXPECT_EQ(rowCount(list), 0);
    EXPECT_TRUE(list->verticalHeader()->isHidden());
}

TEST_F(MainWindowTest, ResultListSelectsWholeSingleRowsAndNeverSorts) {
    const ResultList* list = window().超级列表框1;
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_TRUE(list->horizontalHeader()->sectionsMovable());
    // Header sections can be moved but not clicked, so a click on a title never sorts the rows.
    EXPECT_FALSE(list->horizontalHeader()->sectionsClickable());
    EXPECT_FALSE(list->horizontalHeader()->isSortIndicatorShown());
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->frameShadow(), QFrame::Sunken);
}

TEST_F(MainWindowTest, StatusLabelIsBoldSixteenPixelsInACjkFont) {
    // QFontInfo reports the font that was actually found, not the one requested. Any of the three
    // CJK families is accepted, since which one a machine has installed varies.
    const QFontInfo font(window().标签2->font());
    EXPECT_TRUE(font.family() == u"SimSun"_s || font.family() == u"宋体"_s ||
                font.family() == u"WenQuanYi Micro Hei"_s)
        << font.family().toStdString();
    EXPECT_EQ(font.pixelSize(), 16);
    EXPECT_TRUE(font.bold());
}

TEST_F(MainWindowTest, CaptionsFitTheirControls) {
    for (const auto* label : window().findChildren<OneLineLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QFontMetrics metrics(label->font());
        // Labels are measured on displayText, the text as drawn, and buttons by their size hint.
        EXPECT_LE(metrics.horizontalAdvance(label->displayText()), label->width());
        EXPECT_LE(metrics.height(), label->height());
    }
    for (const auto* button : window().findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_LE(button->sizeHint().width(), button->width());
    }
}

// The notice holds line breaks; drawn on one line, its later lines appear to the
// right of the first instead of below it.
TEST_F(MainWindowTest, LabelDrawsItsLineBreaksOnOneLine) {
    OneLineLabel* notice = window().标签3;
    EXPECT_TRUE(notice->text().contains(u"\r\n"_s));
    const QImage image = notice->grab().toImage();
    int rightmostRed = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A strongly red pixel belongs to the notice's drawn text, and the loop keeps the
            // rightmost one.
            if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80)
                rightmostRed = std::max(rightmostRed, x);
        }
    const int firstLineWidth = QFontMetrics(notice->font()).horizontalAdvance(u"持续更新～"_s);
    // If the first line were 80 pixels wide, red past 240 pixels shows that later lines are drawn
    // to its right.
    EXPECT_GT(rightmostRed, firstLineWidth * 3);
}

TEST_F(MainWindowTest, TabVisitsButtonsEditBoxesAndListInDefinitionOrder) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    window().搜索编辑框->setFocus();
    // The hidden search button and the labels are no tab stops, and focus wraps from the list back
    // to the search box.
    const QWidget* const expected[] = {
        window().采集按钮, window().下一页按钮,  window().页数编辑框, window().按钮1,
        window().按钮2,    window().超级列表框1, window().搜索编辑框};
    for (const QWidget* next : expected) {
        // Each press goes to whichever widget holds focus now, so one misplaced stop also shifts
        // the steps after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

}  // namespace
