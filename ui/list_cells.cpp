#include "ui/list_cells.h"

#include <algorithm>

#include "text/page_memory.h"
#include "ui/program_text.h"

void ListCells::appendEmptyRow() {
    rows_.emplace_back();
}

void ListCells::appendRows(const std::vector<ListRow>& rows) {
    // A text never has more UTF-16 units than bytes, so one reserve holds the
    // whole batch and no cell moves the buffer.
    size_t bytes = 0;
    for (const ListRow& row : rows)
        for (const std::string& cell : row.cells) bytes += cell.size();
    reservePageText(units_, units_.size() + bytes);
    rows_.reserve(rows_.size() + rows.size());
    for (const ListRow& row : rows) {
        Row& spans = rows_.emplace_back();
        for (int column = 0; column < listColumnCount; ++column)
            spans[column] = spanOf(row, column, spans);
    }
}

void ListCells::clear() {
    std::vector<Row>().swap(rows_);
    std::u16string().swap(units_);
    waste_ = 0;
}

void ListCells::set(size_t row, int column, std::string_view text) {
    Row& spans = rows_[row];
    // The old text is waste unless another cell of the row shares it.
    if (std::count(spans.begin(), spans.end(), spans[column]) == 1) waste_ += spans[column].length;
    spans[column] = append(text);
    reclaimWaste();
}

std::u16string_view ListCells::text(size_t row, int column) const {
    const Span span = rows_[row][column];
    return std::u16string_view(units_).substr(span.offset, span.length);
}

ListCells::Span ListCells::append(std::string_view text) {
    const size_t offset = units_.size();
    appendAsUtf16(text, units_);
    return {offset, units_.size() - offset};
}

// The span of `row`'s cell `column`, given the spans of the cells before it: a
// text the row repeats (a collect writes the update time twice) is stored once
// and shared.
ListCells::Span ListCells::spanOf(const ListRow& row, int column, const Row& spans) {
    for (int earlier = 0; earlier < column; ++earlier)
        if (row.cells[earlier] == row.cells[column]) return spans[earlier];
    return append(row.cells[column]);
}

// Once the waste outgrows the live texts, they are written into a new buffer
// in the order of the rows, a shared text once again.
void ListCells::reclaimWaste() {
    const size_t live = units_.size() - waste_;
    if (waste_ <= std::max(live, wasteFloorUnits)) return;
    std::u16string kept;
    reservePageText(kept, live);
    for (Row& spans : rows_) {
        const Row old = spans;
        for (int column = 0; column < listColumnCount; ++column) {
            const int first = int(std::find(old.begin(), old.end(), old[column]) - old.begin());
            if (first < column) {
                spans[column] = spans[first];
            } else {
                spans[column] = {kept.size(), old[column].length};
                kept.append(units_, old[column].offset, old[column].length);
            }
        }
    }
    units_.swap(kept);
    waste_ = 0;
}
