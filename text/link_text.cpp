#include "text/link_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "text/ascii.h"
#include "text/unicode.h"

namespace {

// Calls `visit(start, end, cp)` for each character of `utf8`; an invalid
// subpart comes as U+FFFD with its own bytes.
template <typename Visit>
void forEachCharacter(std::string_view utf8, Visit visit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = bytes[i];
        const std::size_t next = cp < 0x80 ? i + 1 : decodeUtf8Sequence(bytes, i, utf8.size(), cp);
        visit(i, next, cp);
        i = next;
    }
}

struct NamedReference {
    std::string_view name;  // between '&' and ';'
    char character;
};

constexpr std::array<NamedReference, 4> namedReferences{{
    {"amp", '&'},
    {"lt", '<'},
    {"gt", '>'},
    {"quot", '"'},
}};

bool isReferenceBodyChar(char c) {
    return isAsciiDigit(c) || isAsciiLetter(c) || c == '#';
}

int digitValue(char c, int base) {
    return base == 16 ? asciiHexValue(c) : (isAsciiDigit(c) ? c - '0' : -1);
}

// The scalar value written by the digits of a numeric reference, or nothing
// when there are none or they name no scalar value. Leading zeros may be
// many; the value stops growing once it is past U+10FFFF, so it cannot overflow.
std::optional<char32_t> numericValue(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    char32_t value = 0;
    for (char c : digits) {
        const int digit = digitValue(c, base);
        if (digit < 0) return std::nullopt;
        if (value <= 0x10FFFF) value = value * char32_t(base) + char32_t(digit);
    }
    if (value == 0 || value > 0x10FFFF || isSurrogate(value)) return std::nullopt;
    return value;
}

// The reference `body` (between '&' and ';') decoded onto `out`; false when it
// is no reference this decoder undoes.
bool appendReference(std::string_view body, std::string& out) {
    if (body.size() >= 2 && body[0] == '#') {
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::optional<char32_t> cp =
            hex ? numericValue(body.substr(2), 16) : numericValue(body.substr(1), 10);
        if (!cp) return false;
        appendUtf8(*cp, out);
        return true;
    }
    for (const NamedReference& named : namedReferences) {
        if (body == named.name) {
            out.push_back(named.character);
            return true;
        }
    }
    return false;
}

}  // namespace

bool isUnsafeCharacter(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E ||
           cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

bool holdsUnsafeCharacter(std::string_view utf8) {
    bool found = false;
    forEachCharacter(utf8, [&](std::size_t, std::size_t, char32_t cp) {
        found = found || isUnsafeCharacter(cp);
    });
    return found;
}

std::string withoutUnsafeCharacters(std::string_view utf8) {
    std::string kept;
    kept.reserve(utf8.size());
    forEachCharacter(utf8, [&](std::size_t start, std::size_t end, char32_t cp) {
        if (isUnsafeCharacter(cp)) return;
        // A U+FFFD read from the text itself is written the same way.
        if (cp == replacementCharacter) {
            appendUtf8(cp, kept);
        } else {
            kept.append(utf8.substr(start, end - start));
        }
    });
    return kept;
}

std::string decodeCharacterReferences(std::string_view utf8) {
    std::string decoded;
    decoded.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t amp = utf8.find('&', i);
        decoded.append(utf8.substr(i, amp - i));
        if (amp == std::string_view::npos) break;
        // A reference's body is letters, digits and '#'; looking no further
        // keeps the pass linear however many '&' a text holds.
        std::size_t end = amp + 1;
        while (end < utf8.size() && isReferenceBodyChar(utf8[end])) ++end;
        if (end < utf8.size() && utf8[end] == ';' &&
            appendReference(utf8.substr(amp + 1, end - amp - 1), decoded)) {
            i = end + 1;
        } else {
            decoded.push_back('&');
            i = amp + 1;
        }
    }
    return decoded;
}

std::string schemeOf(std::string_view address) {
    const auto isSchemeCharacter = [](char c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
    };
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(address.front())) return {};
    const std::string_view scheme = address.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), isSchemeCharacter)) return {};
    return asciiLowered(scheme);
}

AuthorityParts splitAuthority(std::string_view authority) {
    std::size_t colon = std::string_view::npos;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close != std::string_view::npos && close + 1 < authority.size() &&
            authority[close + 1] == ':')
            colon = close + 1;
    } else {
        colon = authority.find(':');
    }
    if (colon == std::string_view::npos) return {authority, {}, false};
    return {authority.substr(0, colon), authority.substr(colon + 1), true};
}

std::string linkAsCopied(std::string_view utf8) {
    return withoutUnsafeCharacters(decodeCharacterReferences(utf8));
}
