// The operations the program needs of its window toolkit. All run on the window
// thread. Texts are program text; a text passed in is copied.
#pragma once

#include <QPoint>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "ui/program_text.h"
#include "ui/result_list.h"

class BrowserBox;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;

// Captions and edit boxes

std::string getText(const QLineEdit* editBox);
void setText(QLabel* label, std::string_view text);
void setText(QLineEdit* editBox, std::string_view text);
// Paints `control` at once, before the event loop runs again: for a message
// that must show before a step that holds the window thread.
void paintNow(QWidget* control);
// The detail behind a label's caption, shown as its tooltip and read as its
// accessible description; the empty text takes both away.
void setDetail(QLabel* label, std::string_view text);

// The result list. Rows and columns count from 0; a cell outside the list reads
// as the empty text and ignores writes.

void deleteAllRows(ResultList* list);
// Appends one empty row and returns its index.
int insertRow(ResultList* list);
// Appends many rows at once, for filling a long list in one step.
void appendRows(ResultList* list, ListRows rows);
void setCellText(ResultList* list, int row, int column, std::string_view text);
std::string getCellText(const ResultList* list, int row, int column);
int rowCount(const ResultList* list);
// The first selected row, or -1 when no row is selected.
int currentRow(const ResultList* list);

// Mouse, popup menu, browser box, theme

// The mouse position in screen coordinates.
QPoint cursorPosition();
// The screen point below the start of `row`, brought into view first: where a
// menu opened from the keyboard for that row goes.
QPoint rowMenuPosition(ResultList* list, int row);
// Shows `menu` with its top-left corner at the screen point (x, y) and returns
// once it has closed; a chosen item has raised its selected event by then.
void showPopupMenu(QMenu* menu, int x, int y);
// The box navigates to `text` at once.
void setAddress(BrowserBox* browserBox, std::string_view text);
// Looks 1 to 3 switch the themed style on for every present and later control;
// any other look switches back to the style the program started with.
void setTheme(int look);
