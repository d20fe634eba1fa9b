#include "ui/list_cells.h"

#include <algorithm>
#include <utility>

#include "text/page_memory.h"

void ListCells::appendEmptyRow() {
    cells_.rows.emplace_back();
}

void ListCells::appendRows(ListRows rows) {
    if (cells_.rows.empty() && cells_.texts.empty()) {
        cells_ = std::move(rows);
        return;
    }
    const size_t shift = cells_.texts.size();
    reservePageText(cells_.texts, shift + rows.texts.size());
    cells_.texts.append(rows.texts);
    cells_.rows.reserve(cells_.rows.size() + rows.rows.size());
    for (ListRows::Row& spans : rows.rows) {
        for (TextSpan& span : spans) span.offset += shift;
        cells_.rows.push_back(spans);
    }
}

void ListCells::clear() {
    // Swapped with empty ones: a move-assigned empty string keeps its memory.
    std::string().swap(cells_.texts);
    std::vector<ListRows::Row>().swap(cells_.rows);
    waste_ = 0;
}

void ListCells::set(size_t row, int column, std::string_view text) {
    ListRows::Row& spans = cells_.rows[row];
    // The old text is waste unless another cell of the row shares it.
    if (std::count(spans.begin(), spans.end(), spans[column]) == 1) waste_ += spans[column].length;
    spans[column] = cells_.appendText(text);
    reclaimWaste();
}

// Once the waste outgrows the live texts, they are written into a new buffer
// in the order of the rows, a shared text once again.
void ListCells::reclaimWaste() {
    const size_t live = cells_.texts.size() - waste_;
    if (waste_ <= std::max(live, wasteFloorBytes)) return;
    std::string kept;
    reservePageText(kept, live);
    for (ListRows::Row& spans : cells_.rows) {
        const ListRows::Row old = spans;
        for (int column = 0; column < listColumnCount; ++column) {
            const int first = int(std::find(old.begin(), old.end(), old[column]) - old.begin());
            if (first < column) {
                spans[column] = spans[first];
            } else {
                spans[column] = {kept.size(), old[column].length};
                kept.append(cells_.texts, old[column].offset, old[column].length);
            }
        }
    }
    cells_.texts.swap(kept);
    waste_ = 0;
}
