#include "text/diagnostic_text.h"

#include <cstddef>

#include "text/link_text.h"
#include "text/unicode.h"

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// U+FFFD as UTF-8: the one sequence that decodes to it and is not broken.
constexpr std::string_view encodedReplacement = "\xEF\xBF\xBD";

// Whether a byte goes out as it is without a look at its neighbours:
// printable ASCII but the backslash.
bool isPlainByte(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '\\';
}

void appendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0xF];
}

// The escape of the backslash or of an unsafe character; each of them lies in
// the Basic Multilingual Plane, so four digits hold it.
void appendCharacterEscape(std::string& out, char32_t cp) {
    switch (cp) {
        case '\\':
            out += "\\\\";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    if (cp < 0x80) {
        appendByteEscape(out, static_cast<unsigned char>(cp));
        return;
    }
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hexDigits[(cp >> shift) & 0xF];
}

}  // namespace

void appendEscapedText(std::string& out, std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        // Most of a text is plain ASCII: it goes out a run at a time.
        size_t runEnd = i;
        while (runEnd < size && isPlainByte(bytes[runEnd])) ++runEnd;
        out.append(text.substr(i, runEnd - i));
        if (runEnd == size) break;
        i = runEnd;
        char32_t cp = bytes[i];
        const size_t next = cp < 0x80 ? i + 1 : decodeUtf8Sequence(bytes, i, size, cp);
        const std::string_view written = text.substr(i, next - i);
        if (cp == replacementCharacter && written != encodedReplacement) {
            // A broken sequence, byte by byte: none of its bytes can then
            // pass as a C1 control or join a neighbour into a character.
            for (const char byte : written) appendByteEscape(out, static_cast<unsigned char>(byte));
        } else if (cp == '\\' || isUnsafeCharacter(cp)) {
            appendCharacterEscape(out, cp);
        } else {
            out.append(written);
        }
        i = next;
    }
}

std::string escapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscapedText(out, text);
    return out;
}
