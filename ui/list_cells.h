// The texts of the result list's cells: rows of program text in one buffer
// (text/text_rows.h). The list shows a few dozen cells at a time, so a cell is
// converted to Qt's text when it is shown, not when it is written.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text_rows.h"

// The columns of the result list, in their order. The label column has no
// title and no width; the collect command copies the update time into it.
enum ListColumn : int {
    labelColumn,
    numberColumn,
    updateTimeColumn,
    sizeColumn,
    nameColumn,
    linkColumn,
    listColumnCount
};

// Rows as the program hands them to the list. Cells of a row may share a text
// (a collect writes the update time twice); every byte of the buffer belongs
// to some cell.
using ListRows = TextRows<listColumnCount>;

// Rows and columns are the caller's to check: every row and column given
// here is one the cells hold.
class ListCells {
public:
    // Waste below this many bytes stays: writing a small buffer anew would
    // cost more than it frees.
    static constexpr size_t wasteFloorBytes = size_t{1} << 16;

    size_t rowCount() const { return cells_.rowCount(); }
    void appendEmptyRow();
    // Into an empty list the rows come as they are, buffer and all.
    void appendRows(ListRows rows);
    // Drops every row and gives the buffer's memory back, so that the next
    // collect starts from nothing.
    void clear();

    // The cell's new text goes to the end of the buffer; its old one becomes
    // waste, which is reclaimed once it outgrows the texts still shown.
    void set(size_t row, int column, std::string_view text);
    // Valid until the next change of the cells.
    std::string_view text(size_t row, int column) const { return cells_.text(row, column); }

    // The bytes the buffer has room for, live, waste and spare: the memory the
    // texts take.
    size_t heldBytes() const { return cells_.texts.capacity(); }

private:
    void reclaimWaste();

    ListRows cells_;
    // Bytes of the buffer no span points at.
    size_t waste_ = 0;
};
