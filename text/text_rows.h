// Rows of program texts kept in one buffer. A result page brings tens of
// thousands of rows and the next collect drops them all, so a text costs no
// allocation of its own: each is appended to one buffer, and a row keeps where
// its texts lie in it. The row search writes a page's rows this way and the
// result list takes them over as they are. The buffer may move as it grows,
// so nothing outside holds on to it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/codepage.h"

// Where a text lies in the buffer of its rows.
struct TextSpan {
    size_t offset = 0;
    size_t length = 0;
    bool operator==(const TextSpan&) const = default;
};

template <size_t Columns>
struct TextRows {
    using Row = std::array<TextSpan, Columns>;

    std::string texts;
    std::vector<Row> rows;

    size_t rowCount() const { return rows.size(); }

    // Valid until the next change of the rows.
    std::string_view text(size_t row, size_t column) const {
        const TextSpan span = rows[row][column];
        return std::string_view(texts).substr(span.offset, span.length);
    }

    // Appends `text` up to its first zero byte to the buffer.
    TextSpan appendText(std::string_view text) {
        return appendWritten([text](std::string& out) { out.append(textBytes(text)); });
    }

    // Appends what `write` appends to the buffer, for writers that convert in place.
    template <typename Write>
    TextSpan appendWritten(Write write) {
        const size_t offset = texts.size();
        write(texts);
        return {offset, texts.size() - offset};
    }
};
