/*
 * Turns the rows of the last run of resultRegex into list rows and appends them to a result list
 * in one insertion. Numbering continues from the rows the list already holds, and a collection
 * also writes each row's update time into the label column.
 */
#include "search/row_filling.h"

#include <string>
#include <utility>
#include <vector>

#include "search/row_extraction.h"
#include "search/search_globals.h"
#include "ui/toolkit.h"

void fillRows(ResultList* list, int existing, FillKind kind) {
    std::vector<ResultRow> found = rowsOf(*resultRegex);
    if (found.empty()) return;
    std::vector<ListRow> rows;
    rows.reserve(found.size());
    int number = existing;
    for (ResultRow& row : found) {
        ListRow listRow;
        // Copied here, before the update time is moved into its own column below. After that move,
        // the source string holds no usable value.
        if (kind == FillKind::Collect) listRow.cells[labelColumn] = row.updateTime;
        // Numbering continues from `existing`: with 3 rows already listed, the first new row gets
        // "4".
        listRow.cells[numberColumn] = std::to_string(++number);
        listRow.cells[updateTimeColumn] = std::move(row.updateTime);
        listRow.cells[sizeColumn] = std::move(row.size);
        listRow.cells[nameColumn] = std::move(row.name);
        listRow.cells[linkColumn] = std::move(row.link);
        rows.push_back(std::move(listRow));
    }
    // One insertion for the whole page: a page may bring tens of thousands of rows.
    appendRows(list, std::move(rows));
}
