#include "net/response_head.h"

#include <algorithm>
#include <charconv>

#include "text/ascii.h"

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A length as a message may quote it: printable ASCII only, and short.
std::string quoted(std::string_view value) {
    constexpr std::size_t most = 32;
    std::string text;
    for (const char c : value.substr(0, most)) text += c >= ' ' && c <= '~' ? c : '?';
    return value.size() > most ? text + "..." : text;
}

// A plain decimal number: digits only, no sign, no space, no more than fits.
std::optional<std::uint64_t> plainNumber(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), isAsciiDigit)) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

bool ResponseHead::take(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        *this = {};
        // "HTTP/1.1 302 Found": the three digits after the first space.
        const std::size_t space = line.find(' ');
        if (space != std::string_view::npos) {
            const std::string_view code = line.substr(space + 1, 3);
            std::from_chars(code.data(), code.data() + code.size(), status);
        }
        return true;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return fault.empty();
    const std::string name = asciiLowered(trimmed(line.substr(0, colon)));
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (name == "location") location = true;
    if (name == "content-encoding") {
        if (!contentEncoding.empty()) contentEncoding += ", ";
        contentEncoding += value;
    }
    if (name != "content-length" || !fault.empty()) return fault.empty();
    // One header may also list the length several times over, with commas.
    std::string_view rest = value;
    do {
        const std::size_t comma = rest.find(',');
        const std::string_view item = trimmed(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::optional<std::uint64_t> length = plainNumber(item);
        if (!length) {
            fault = "Content-Length is not a plain number: " + quoted(item);
        } else if (contentLength && *contentLength != *length) {
            fault = "Content-Length headers disagree: " + std::to_string(*contentLength) + " and " +
                    std::to_string(*length);
        } else {
            contentLength = length;
        }
    } while (!rest.empty() && fault.empty());
    return fault.empty();
}

std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* head) {
    const std::size_t bytes = size * count;
    try {
        // A length other than `bytes` tells libcurl to end the transfer.
        return static_cast<ResponseHead*>(head)->take(std::string_view(data, bytes)) ? bytes : 0;
    } catch (...) {
        // No exception may cross libcurl's C frames.
        return 0;
    }
}
