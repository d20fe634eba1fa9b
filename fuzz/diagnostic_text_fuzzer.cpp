// Outside text on its way to a terminal or a message box: whatever the bytes,
// the escaped form holds nothing that steers a terminal or turns the text
// around it, and it reads back to the bytes it came from.
#include <string>

#include "fuzz/fuzz_support.h"
#include "text/diagnostic_text.h"

namespace {

constexpr size_t maxInput = 64 * 1024;

// The characters a terminal or a bidirectional layout acts on.
bool steers(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E ||
           cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

unsigned hexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    FUZZ_CHECK(c >= 'a' && c <= 'f');
    return static_cast<unsigned>(c - 'a' + 10);
}

unsigned hexNumber(std::string_view digits) {
    unsigned value = 0;
    for (char c : digits) value = value * 16 + hexValue(c);
    return value;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The bytes an escaped text stands for; every escape must be one of the forms
// the escaper writes.
std::string unescaped(std::string_view escaped) {
    std::string out;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            out += escaped[i];
            continue;
        }
        FUZZ_CHECK(i + 1 < escaped.size());
        const char form = escaped[++i];
        if (form == '\\' || form == 't' || form == 'n' || form == 'r') {
            out += form == '\\' ? '\\' : form == 't' ? '\t' : form == 'n' ? '\n' : '\r';
        } else if (form == 'x') {
            FUZZ_CHECK(i + 2 < escaped.size());
            out += static_cast<char>(hexNumber(escaped.substr(i + 1, 2)));
            i += 2;
        } else {
            FUZZ_CHECK(form == 'u' && i + 4 < escaped.size());
            appendUtf8(out, hexNumber(escaped.substr(i + 1, 4)));
            i += 4;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > maxInput) return 0;
    const std::string_view input = asBytes(data, size);
    const std::string escaped = escapedText(input);

    bool wellFormed = false;
    for (char32_t cp : decodeUtf8Reference(escaped, wellFormed)) FUZZ_CHECK(!steers(cp));
    FUZZ_CHECK(wellFormed);
    FUZZ_CHECK(unescaped(escaped) == input);
    // Text with nothing to escape goes out as it is.
    bool inputWellFormed = false;
    bool inputPlain = true;
    for (char32_t cp : decodeUtf8Reference(input, inputWellFormed))
        inputPlain = inputPlain && !steers(cp) && cp != '\\';
    if (inputWellFormed && inputPlain) FUZZ_CHECK(escaped == input);
    return 0;
}
