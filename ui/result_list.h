// The result list: a report view with fixed columns, whole-row single selection
// and a right-click event that follows the selection change, over a model that
// holds six cells per row and no object per cell, so a list of 100,000 rows
// stays cheap to fill, to clear and to scroll. Cells are kept in UTF-16
// (ui/list_cells.h), decoded once when they are written, so painting only
// copies the cells it shows.
#pragma once

#include <QAbstractTableModel>
#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QTableView>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/list_cells.h"

class ResultModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ResultModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends one empty row and returns its index.
    int appendRow();
    void appendRows(ListRows rows);
    void removeAllRows();

    // Out-of-range rows and columns are ignored on write and read back as empty
    // text. A cell reads back as program text.
    void setCell(int row, int column, std::string_view text);
    std::string cell(int row, int column) const;

    // The memory the cells' texts take, in bytes; for tests that see it stay
    // bounded however often cells are rewritten.
    size_t heldTextBytes() const { return cells_.heldBytes(); }

private:
    bool holds(int row, int column) const;

    ListCells cells_;
};

class ResultList : public QTableView {
    Q_OBJECT

public:
    explicit ResultList(QWidget* parent = nullptr);

    ResultModel& resultModel() const { return *model_; }

    // Any of `keys` pressed in the list triggers `command`, before the list's
    // own use of the key (Ctrl+C copies the row's link as the row menu copies
    // it, not the raw text of one cell).
    void addCommandKeys(QList<QKeySequence> keys, QAction* command);

    // The longest text a cut cell shows as its tooltip.
    static constexpr int tooltipCharacters = 2000;

signals:
    // Raised on each right click inside the rows area, once the click has updated
    // the selection (a right click on a row selects that row).
    void rightClicked();
    // Raised by the Menu key and by Shift+F10, the keyboard's ways to ask for
    // the row menu.
    void menuKeyPressed();
    // Raised by Enter and by a double click on a row: the row's link is handed
    // on as the row menu hands it on.
    void rowActivated();

protected:
    // The keys move the current row, with the whole row selected; the current
    // cell is never the label column, which has no width and holds no name.
    // Home and End go to the first and last row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Entered by the keyboard with no row selected, the list selects its first
    // row, so that the keys move on from a row the user sees.
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A name or link cut short by its column shows its whole text as a tooltip,
    // a link as the copy command gives it.
    bool viewportEvent(QEvent* event) override;

private:
    void setUpColumns();
    void setUpRows();
    void setUpLook();
    // The cell of `row` in the current column, or in the name column while the
    // current cell is in none or in the label column.
    QModelIndex cellOfRow(int row) const;
    // Triggers the command whose key `event` is; false when it is none.
    bool triggerCommandKey(const QKeyEvent* event);

    ResultModel* model_;
    std::vector<std::pair<QList<QKeySequence>, QPointer<QAction>>> commandKeys_;
};
