/*
 * Encodes scalar values as UTF-8, decodes the UTF-8 sequences that the header's inline path leaves
 * to it, converts UTF-16 to UTF-8 and cuts long values for messages. classifyLead gives
 * decodeUtf8SequenceInFull the trail count and the first-trail range that make a sequence well
 * formed. appendUtf16AsUtf8 relies on readCodePoint to pair surrogates and writes each lone one as
 * U+FFFD.
 */
#include "text/unicode.h"

#include "text/ascii_runs.h"

namespace {

struct LeadByte {
    int trailCount;        // 0 for a byte that cannot start a sequence
    char32_t initialBits;  // the payload bits of the lead byte
    unsigned char lower;   // allowed range of the first trail byte
    unsigned char upper;
};

// The narrower first-trail ranges keep out overlong forms, encoded surrogates
// and code points above U+10FFFF.
LeadByte classifyLead(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return {1, char32_t(b & 0x1F), 0x80, 0xBF};
    if (b >= 0xE0 && b <= 0xEF) {
        // E0 takes A0..BF first so nothing below U+0800 is written in three bytes; ED stops at 9F
        // so U+D800..U+DFFF cannot be encoded.
        return {2, char32_t(b & 0x0F), static_cast<unsigned char>(b == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(b == 0xED ? 0x9F : 0xBF)};
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // F0 starts at 90 so nothing below U+10000 takes four bytes; F4 stops at 8F so nothing
        // passes U+10FFFF.
        return {3, char32_t(b & 0x07), static_cast<unsigned char>(b == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(b == 0xF4 ? 0x8F : 0xBF)};
    }
    return {0, 0, 0, 0};
}

}  // namespace

void appendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

size_t decodeUtf8SequenceInFull(const unsigned char* s, size_t i, size_t n, char32_t& cp) {
    const LeadByte lead = classifyLead(s[i++]);
    cp = replacementCharacter;
    if (lead.trailCount == 0) return i;
    char32_t bits = lead.initialBits;
    unsigned char lower = lead.lower;
    unsigned char upper = lead.upper;
    for (int k = 0; k < lead.trailCount; ++k) {
        // A failing trail byte ends the invalid subpart without being consumed: E4 41 gives U+FFFD
        // for E4 alone, and 41 is read next.
        if (i >= n || s[i] < lower || s[i] > upper) return i;
        bits = (bits << 6) | (s[i++] & 0x3F);
        // Only the first trail byte has a narrowed range; later ones accept any 80..BF.
        lower = 0x80;
        upper = 0xBF;
    }
    cp = bits;
    return i;
}

void appendUtf8AsUtf16(std::string_view utf8, std::u16string& out) {
    appendUtf8AsUtf16(utf8, out, [](char32_t cp) { return cp; });
}

void appendUtf16AsUtf8(std::u16string_view utf16, std::string& out) {
    out.reserve(out.size() + utf16.size());
    size_t i = 0;
    while (i < utf16.size()) {
        const char32_t cp = readCodePoint(utf16, i);
        appendUtf8(isSurrogate(cp) ? replacementCharacter : cp, out);
    }
}

std::string quotedForMessage(std::string_view utf8, std::size_t characters,
                             MessageLanguage language) {
    std::size_t seen = 0;
    std::size_t end = 0;
    for (; end < utf8.size(); ++end) {
        // An ASCII byte or a lead byte starts a character.
        if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80 && ++seen > characters) break;
    }
    if (end == utf8.size()) return std::string(utf8);
    const std::string size = std::to_string(utf8.size());
    return std::string(utf8.substr(0, end)) +
           (language == MessageLanguage::chinese
                ? reinterpret_cast<const char*>(u8"…（共 ") + size +
                      reinterpret_cast<const char*>(u8" 字节）")
                : "... (" + size + " bytes in all)");
}
