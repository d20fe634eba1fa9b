// The texts of the result list's cells. A collect fills tens of thousands of
// rows and the next one clears them all, so a cell costs no allocation of its
// own: every text is decoded into one UTF-16 buffer, and a row keeps six spans
// of it. The buffer may move as it grows, so nothing outside holds on to it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// A row as the program hands it to the list: program text.
struct ListRow {
    std::array<std::string, listColumnCount> cells;
};

// Rows and columns are the caller's to check: every row and column given
// here is one the cells hold.
class ListCells {
public:
    // Waste below this many units stays: writing a small buffer anew would
    // cost more than it frees.
    static constexpr size_t wasteFloorUnits = size_t{1} << 16;

    size_t rowCount() const { return rows_.size(); }
    void appendEmptyRow();
    void appendRows(const std::vector<ListRow>& rows);
    // Drops every row and gives the buffer's memory back, so that the next
    // collect starts from nothing.
    void clear();

    // The cell's new text goes to the end of the buffer; its old one becomes
    // waste, which is reclaimed once it outgrows the texts still shown.
    void set(size_t row, int column, std::string_view text);
    // Valid until the next change of the cells.
    std::u16string_view text(size_t row, int column) const;

    // The units the buffer has room for, live, waste and spare: the memory the
    // texts take.
    size_t heldUnits() const { return units_.capacity(); }

private:
    struct Span {
        size_t offset = 0;
        size_t length = 0;
        bool operator==(const Span&) const = default;
    };
    using Row = std::array<Span, listColumnCount>;

    Span append(std::string_view text);
    Span spanOf(const ListRow& row, int column, const Row& spans);
    void reclaimWaste();

    std::u16string units_;
    std::vector<Row> rows_;
    // Units of the buffer no span points at.
    size_t waste_ = 0;
};
