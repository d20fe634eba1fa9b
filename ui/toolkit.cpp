#include "ui/toolkit.h"

#include <QApplication>
#include <QCursor>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QVariant>

#include <algorithm>
#include <utility>

#include "ui/main_window.h"

namespace {

// Fusion draws every kind of control in one themed look on any desktop.
constexpr QStringView themedStyle = u"Fusion";

// The style the application started with. A switch replaces it, so the
// application keeps its name from the first time this is asked, which is
// before any switch.
QString startingStyle() {
    constexpr char property[] = "vantrelStartingStyle";
    QVariant name = qApp->property(property);
    if (!name.isValid()) {
        name = QApplication::style()->name();
        qApp->setProperty(property, name);
    }
    return name.toString();
}

}  // namespace

// Captions and edit boxes

std::string getText(const QLineEdit* editBox) {
    return toProgramText(editBox->text());
}

void setText(QLabel* label, std::string_view text) {
    label->setText(toQString(text));
}

void setText(QLineEdit* editBox, std::string_view text) {
    editBox->setText(toQString(text));
}

void paintNow(QWidget* control) {
    control->repaint();
}

void setDetail(QLabel* label, std::string_view text) {
    const QString detail = toQString(text);
    label->setToolTip(detail);
    label->setAccessibleDescription(detail);
}

// The result list

void deleteAllRows(ResultList* list) {
    list->resultModel().removeAllRows();
}

int insertRow(ResultList* list) {
    return list->resultModel().appendRow();
}

void appendRows(ResultList* list, ListRows rows) {
    list->resultModel().appendRows(std::move(rows));
    // Laid out at once: left to itself the view lays out on a timer after the
    // command, and the window paints the new rows twice, before and after.
    list->doItemsLayout();
}

void setCellText(ResultList* list, int row, int column, std::string_view text) {
    list->resultModel().setCell(row, column, text);
}

std::string getCellText(const ResultList* list, int row, int column) {
    return list->resultModel().cell(row, column);
}

int rowCount(const ResultList* list) {
    return list->resultModel().rowCount();
}

int currentRow(const ResultList* list) {
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    if (selected.isEmpty()) return -1;
    const auto first = std::min_element(
        selected.begin(), selected.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return first->row();
}

// Mouse, popup menu, browser box, theme

QPoint cursorPosition() {
    return QCursor::pos();
}

QPoint rowMenuPosition(ResultList* list, int row) {
    const QModelIndex index = list->model()->index(row, numberColumn);
    list->scrollTo(index);
    const QRect cell = list->visualRect(index);
    const int x = std::clamp(cell.left(), 0, std::max(0, list->viewport()->width() - 1));
    return list->viewport()->mapToGlobal(QPoint(x, cell.bottom()));
}

void showPopupMenu(QMenu* menu, int x, int y) {
    menu->exec(QPoint(x, y));
}

void setAddress(BrowserBox* browserBox, std::string_view text) {
    browserBox->navigate(std::string(text));
}

void setTheme(int look) {
    const QString starting = startingStyle();  // remembered before a switch replaces it
    const QString wanted = (look >= 1 && look <= 3) ? themedStyle.toString() : starting;
    if (QApplication::style()->name().compare(wanted, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(wanted);
}
