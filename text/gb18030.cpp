#include "text/gb18030.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/ascii_runs.h"
#include "text/gb18030_tables.h"
#include "text/page_memory.h"
#include "text/unicode.h"

static_assert(std::endian::native == std::endian::little, "UTF-16LE is the in-memory form");

namespace {

// The tables cover the Basic Multilingual Plane; the rare rest (characters
// beyond it) goes through iconv itself, one converter per direction and thread.
iconv_t decoder() {
    thread_local IconvHandle handle = openIconv("UTF-16LE", "GB18030");
    return handle.get();
}

iconv_t encoder() {
    thread_local IconvHandle handle = openIconv("GB18030", "UTF-16LE");
    return handle.get();
}

// Decodes one character of `length` bytes with iconv; nothing when it refuses.
bool decodeWithIconv(const unsigned char* s, size_t length, char16_t*& out) {
    iconv_t cd = decoder();
    if (cd == nullptr) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(s));
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = length;
    size_t outLeft = 4;  // one character gives at most two units
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
    out = reinterpret_cast<char16_t*>(outPtr);
    return true;
}

// Decodes the non-ASCII character at s[0]; returns the bytes it took. A byte
// that starts no decodable character becomes U+FFFD on its own.
size_t decodeCharacter(const unsigned char* s, size_t remaining, char16_t*& out) {
    const Gb18030Tables& tables = gb18030Tables;
    const size_t length = gb18030CharLength(s, remaining);
    char32_t cp = 0;
    if (length == 2) {
        cp = tables.twoByte[twoByteIndex(s[0], s[1])];
    } else if (length == 4 && s[0] <= 0x84) {
        cp = tables.fourByteBmp[fourByteIndex(s[0], s[1], s[2], s[3])];
    } else if (length == 4 && decodeWithIconv(s, length, out)) {
        return length;
    }
    if (cp == 0) {
        *out++ = replacementCharacter;
        return 1;
    }
    putUtf16(cp, out);
    return length;
}

// Writes the bytes of a packed code, first byte lowest; every byte of a code
// is nonzero, so its length is where its zero bytes start. Stores all four
// bytes at once: every caller has room for four.
void putPacked(uint32_t packed, char*& out) {
    std::memcpy(out, &packed, sizeof packed);
    out += packed > 0xFFFF ? 4 : (packed > 0xFF ? 2 : 1);
}

// Encodes a surrogate pair with iconv; false when it refuses.
bool encodePairWithIconv(const char16_t* pair, char*& out) {
    iconv_t cd = encoder();
    if (cd == nullptr) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(pair));
    size_t inLeft = 4;
    size_t outLeft = 4;
    return iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
}

void putBmpUnit(char16_t unit, char*& out) {
    const uint32_t packed = gb18030Tables.encode[unit];
    if (packed == 0) {
        *out++ = '?';
    } else {
        putPacked(packed, out);
    }
}

void putSurrogatePair(const char16_t* pair, char*& out) {
    if (!encodePairWithIconv(pair, out)) *out++ = '?';
}

// Encodes the non-ASCII unit at u[i]; returns the units it took. A unit the
// code page cannot hold becomes '?'.
size_t encodeUnit(const char16_t* u, size_t i, size_t n, char*& out) {
    if (unitsOfCharacterAt(std::u16string_view(u, n), i) == 2) {
        putSurrogatePair(u + i, out);
        return 2;
    }
    putBmpUnit(u[i], out);
    return 1;
}

// Grows `out` so that `needed` more bytes fit after `written`. The room of
// this text, written from `start`, doubles: a long text grows in few steps,
// and a short one appended to a large buffer fills no more than its own share.
char* roomFor(std::string& out, size_t start, size_t written, size_t needed) {
    if (out.size() - written < needed)
        out.resize(std::max(start + (out.size() - start) * 2, written + needed) + 16);
    return out.data() + written;
}

// Writes the GB18030 form of `cp` (at most four bytes) at `out`; '?' when the
// code page has no place for it.
void putCodePointAsGb18030(char32_t cp, char*& out) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x10000) {
        putBmpUnit(static_cast<char16_t>(cp), out);
    } else {
        char16_t pair[2];
        char16_t* end = pair;
        putUtf16(cp, end);
        putSurrogatePair(pair, out);
    }
}

// Whether GB18030 has a code for `cp`, a character beyond ASCII: the same
// question putCodePointAsGb18030 asks before it writes '?'.
bool hasGb18030Code(char32_t cp) {
    if (cp < 0x10000) return gb18030Tables.encode[cp] != 0;
    char16_t pair[2];
    char16_t* pairEnd = pair;
    putUtf16(cp, pairEnd);
    char bytes[4];
    char* bytesEnd = bytes;
    return encodePairWithIconv(pair, bytesEnd);
}

}  // namespace

void appendUtf8AsGb18030Units(std::string_view utf8, std::u16string& out) {
    reservePageText(out, out.size() + utf8.size());
    appendUtf8AsUtf16(utf8, out, [](char32_t cp) { return hasGb18030Code(cp) ? cp : U'?'; });
}

void appendUtf8AsGb18030(std::string_view utf8, std::string& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    // A UTF-8 character of k bytes gives at most k + 2 bytes (a lone bad byte
    // gives U+FFFD, four bytes), so the room grows when what is left might not fit.
    const size_t start = out.size();
    size_t written = start;
    reservePageText(out, written + n + 16);
    out.resize(written + n + 16);
    size_t i = 0;
    while (i < n) {
        char* write = roomFor(out, start, written, (n - i) + 4);
        if (s[i] < 0x80) {
            const size_t end = asciiRunEnd(s, i, n);
            std::memcpy(write, s + i, end - i);
            write += end - i;
            i = end;
        } else {
            char32_t cp;
            i = decodeUtf8Sequence(s, i, n, cp);
            putCodePointAsGb18030(cp, write);
        }
        written = static_cast<size_t>(write - out.data());
    }
    out.resize(written);
}

void appendGb18030AsUtf16(std::string_view gb18030, std::u16string& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(gb18030.data());
    const size_t n = gb18030.size();
    const size_t start = out.size();
    reservePageText(out, start + n);
    out.resize(start + n);  // never more units than bytes
    char16_t* write = out.data() + start;
    size_t i = 0;
    while (i < n) {
        i = (s[i] < 0x80) ? widenAsciiRun(s, i, n, write)
                          : i + decodeCharacter(s + i, n - i, write);
    }
    out.resize(static_cast<size_t>(write - out.data()));
}

void appendUtf16AsGb18030(std::u16string_view utf16, std::string& out) {
    const char16_t* u = utf16.data();
    const size_t n = utf16.size();
    // Room for an ASCII text at first; a unit takes four bytes at most, so the
    // room grows when what is left might not fit.
    const size_t start = out.size();
    size_t written = start;
    out.resize(written + n + 16);
    size_t i = 0;
    while (i < n) {
        char* write = roomFor(out, start, written, (n - i) + 4);
        i = (u[i] < 0x80) ? narrowAsciiRun(u, i, n, write) : i + encodeUnit(u, i, n, write);
        written = static_cast<size_t>(write - out.data());
    }
    out.resize(written);
}
