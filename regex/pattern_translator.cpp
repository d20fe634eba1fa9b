#include "regex/pattern_translator.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "text/ascii.h"
#include "text/gb18030.h"
#include "text/unicode.h"

namespace {

// ---- Single characters, written so that PCRE2 reads them as themselves

// Never matches, and may be quantified (unlike an assertion): what a lone
// surrogate stands for, since PCRE2 reads a subject as whole code points.
constexpr std::u16string_view neverMatches = u"[]";

// \x{h..} for code point c.
void appendHexEscape(std::u16string& out, char32_t c) {
    static constexpr char16_t digits[] = u"0123456789abcdef";
    out += u"\\x{";
    int shift = 28;
    while (shift > 0 && ((c >> shift) & 0xF) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xF];
    out += u'}';
}

// Code point c (not a surrogate), inside a class or out of one. ASCII
// punctuation takes a backslash, which PCRE2 reads as "this character
// itself"; controls, space and characters beyond the BMP take \x{...}.
void appendLiteral(std::u16string& out, char32_t c) {
    if (isAsciiLetter(c) || isAsciiDigit(c) || (c >= 0x80 && c <= 0xFFFF)) {
        out += static_cast<char16_t>(c);
    } else if (c > 0x20 && c < 0x7F) {
        out += u'\\';
        out += static_cast<char16_t>(c);
    } else {
        appendHexEscape(out, c);
    }
}

// ---- One backslash escape

// What one escape stands for.
struct PatternEscape {
    enum class Kind {
        Character,      // value: a code point to match literally
        Shorthand,      // value: one of d D s S w W
        BackReference,  // value: group number
        Assertion,      // value: b or B (outside a class only)
        LoneSurrogate,  // value: half a surrogate pair from a \u escape; can never match
        Backslash,      // \c without a control letter: a literal backslash, and the
                        // "c" is read again as a plain character
    };
    Kind kind;
    char32_t value = 0;
};

using Kind = PatternEscape::Kind;

bool isOctalDigit(char16_t c) {
    return c >= u'0' && c <= u'7';
}

// Exactly `digits` hex digits at pos, or nothing (-1) and pos unchanged.
long readHex(std::u16string_view p, size_t& pos, int digits) {
    if (p.size() - pos < static_cast<size_t>(digits)) return -1;
    long value = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = asciiHexValue(p[pos + i]);
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    pos += digits;
    return value;
}

PatternEscape character(char32_t c) {
    return {Kind::Character, c};
}

// Annex B legacy octal: up to three octal digits, at most \377; \8 and \9 are
// the digits themselves.
PatternEscape readLegacyOctal(std::u16string_view p, size_t& pos) {
    const char16_t first = p[pos++];
    if (!isOctalDigit(first)) return character(first);
    char32_t value = first - u'0';
    if (pos < p.size() && isOctalDigit(p[pos])) {
        value = value * 8 + (p[pos++] - u'0');
        if (first <= u'3' && pos < p.size() && isOctalDigit(p[pos])) {
            value = value * 8 + (p[pos++] - u'0');
        }
    }
    return character(value);
}

// A decimal number, saturating instead of overflowing.
uint32_t readNumber(std::u16string_view p, size_t& pos) {
    uint64_t n = 0;
    while (pos < p.size() && isAsciiDigit(p[pos])) {
        n = std::min<uint64_t>(n * 10 + (p[pos++] - u'0'), std::numeric_limits<uint32_t>::max());
    }
    return static_cast<uint32_t>(n);
}

// \N is a back-reference only when group N exists; otherwise it is octal.
PatternEscape readDecimal(std::u16string_view p, size_t& pos, bool inClass, uint32_t groups) {
    if (!inClass && p[pos] != u'0') {
        size_t end = pos;
        const uint32_t number = readNumber(p, end);
        if (number <= groups) {
            pos = end;
            return {Kind::BackReference, static_cast<char32_t>(number)};
        }
    }
    return readLegacyOctal(p, pos);
}

// \uHHHH; a high and a low surrogate escape in a row are one character.
PatternEscape readUnicode(std::u16string_view p, size_t& pos) {
    const long unit = readHex(p, pos, 4);
    if (unit < 0) return character(u'u');
    if (isHighSurrogate(static_cast<char16_t>(unit)) && p.substr(pos).starts_with(u"\\u")) {
        size_t next = pos + 2;
        const long low = readHex(p, next, 4);
        if (low >= 0 && isLowSurrogate(static_cast<char16_t>(low))) {
            pos = next;
            return character(
                combineSurrogates(static_cast<char16_t>(unit), static_cast<char16_t>(low)));
        }
    }
    if (isSurrogate(static_cast<char32_t>(unit)))
        return {Kind::LoneSurrogate, static_cast<char32_t>(unit)};
    return character(static_cast<char32_t>(unit));
}

PatternEscape readControl(std::u16string_view p, size_t& pos) {
    if (pos + 1 < p.size() && isAsciiLetter(p[pos + 1])) {
        const char16_t letter = p[pos + 1];
        pos += 2;
        return character(letter % 32);
    }
    return {Kind::Backslash, u'\\'};  // pos stays on the "c"
}

// \xHH with exactly two hex digits, else a plain "x".
PatternEscape readHexByte(std::u16string_view p, size_t& pos) {
    const long value = readHex(p, pos, 2);
    return character(value < 0 ? U'x' : static_cast<char32_t>(value));
}

bool isShorthand(char16_t c) {
    return std::u16string_view(u"dDsSwW").find(c) != std::u16string_view::npos;
}

// \f \n \r \t \v; 0 for any other letter.
char32_t namedControl(char16_t letter) {
    switch (letter) {
        case u'f':
            return 0x0C;
        case u'n':
            return 0x0A;
        case u'r':
            return 0x0D;
        case u't':
            return 0x09;
        case u'v':
            return 0x0B;
        default:
            return 0;
    }
}

// Reads the escape whose backslash is at p[pos - 1], advancing pos past it.
// Requires pos < p.size(). `groupCount` decides whether \N is a
// back-reference or a legacy octal escape.
PatternEscape readEscape(std::u16string_view p, size_t& pos, bool inClass, uint32_t groupCount) {
    const char16_t c = p[pos];
    if (isAsciiDigit(c)) return readDecimal(p, pos, inClass, groupCount);
    if (c == u'c') return readControl(p, pos);
    // An escaped character that is not a letter stands for itself.
    if (!isAsciiLetter(c)) return character(readCodePoint(p, pos));
    ++pos;
    if (isShorthand(c)) return {Kind::Shorthand, c};
    if (c == u'b') return inClass ? character(0x08) : PatternEscape{Kind::Assertion, c};
    if (c == u'B') return inClass ? character(c) : PatternEscape{Kind::Assertion, c};
    if (c == u'x') return readHexByte(p, pos);
    if (c == u'u') return readUnicode(p, pos);
    // Letters without a meaning of their own (\a \e \k \p \z ...) stand for themselves.
    const char32_t control = namedControl(c);
    return character(control != 0 ? control : c);
}

// ---- Quantifiers

struct BracedQuantifier {
    size_t length = 0;  // units from "{" to "}" inclusive; 0 when not a quantifier
    uint32_t min = 0;
    uint32_t max = 0;
};

// {n}, {n,} or {n,m} at pos; anything else is a literal "{".
BracedQuantifier readBraced(std::u16string_view p, size_t pos) {
    const size_t start = pos++;
    const size_t digitsStart = pos;
    BracedQuantifier q;
    q.min = readNumber(p, pos);
    if (pos == digitsStart || pos >= p.size()) return {};
    q.max = q.min;
    if (p[pos] == u',') {
        const size_t maxStart = ++pos;
        q.max = readNumber(p, pos);
        if (pos == maxStart) q.max = std::numeric_limits<uint32_t>::max();
    }
    if (pos >= p.size() || p[pos] != u'}') return {};
    q.length = pos + 1 - start;
    return q;
}

// ---- The translation of one pattern, a character at a time

// What a rejection says, in PCRE2's words for the same error where it has one.
constexpr std::string_view endsInBackslash = "\\ at end of pattern";
constexpr std::string_view notAGroup = "unrecognized character after (? or (?-";
constexpr std::string_view countsReversed = "numbers out of order in {} quantifier";
constexpr std::string_view nothingToRepeat = "quantifier does not follow a repeatable item";
constexpr std::string_view classLeftOpen = "missing terminating ] for character class";
constexpr std::string_view rangeReversed = "range out of order in character class";

class PatternTranslator {
public:
    PatternTranslator(std::u16string_view pattern, uint32_t groupCount)
        : in_(pattern), groups_(groupCount) {}

    // The PCRE2 pattern with its source offsets, or why the pattern is rejected.
    std::variant<TranslatedPattern, PatternRejection> run() &&;

private:
    // A class member: a code point (a surrogate one matches nothing) or a
    // shorthand such as \d.
    struct ClassAtom {
        enum class Kind { Character, Shorthand } kind;
        char32_t value = 0;
    };

    bool step();
    void emitRaw(char16_t c, bool quantifiable);
    void emitCharacter(char32_t c);
    bool escape();
    void emitBackReference(uint32_t group);
    bool group();
    bool quantifier();

    bool characterClass();
    bool classItem();
    ClassAtom classAtom();
    void appendClassAtom(const ClassAtom& atom);
    bool classRange(const ClassAtom& first, const ClassAtom& last, size_t start);
    void appendRangePart(char32_t low, char32_t high);
    bool reject(std::string_view words, size_t at);

    std::u16string_view in_;
    uint32_t groups_;
    size_t pos_ = 0;
    bool canQuantify_ = false;  // the last item can take a quantifier
    std::u16string out_;
    std::vector<size_t> sources_;  // see TranslatedPattern::sourceOffsets
    std::optional<PatternRejection> rejection_;
};

std::variant<TranslatedPattern, PatternRejection> PatternTranslator::run() && {
    while (pos_ < in_.size()) {
        const size_t from = pos_;
        const size_t written = out_.size();
        if (!step()) return std::move(*rejection_);
        const size_t wrote = out_.size() - written;
        const bool asRead = wrote == pos_ - from;
        for (size_t i = 0; i < wrote; ++i) sources_.push_back(asRead ? from + i : from);
    }
    sources_.push_back(in_.size());
    return TranslatedPattern{std::move(out_), groups_, std::move(sources_)};
}

bool PatternTranslator::reject(std::string_view words, size_t at) {
    rejection_ = PatternRejection{std::string(words), at};
    return false;
}

bool PatternTranslator::step() {
    const char16_t c = in_[pos_];
    switch (c) {
        case u'\\':
            return escape();
        case u'(':
            return group();
        case u'[':
            return characterClass();
        case u'*':
        case u'+':
        case u'?':
        case u'{':
            return quantifier();
        case u')':
        case u'.':
            emitRaw(c, true);
            return true;
        case u'|':
        case u'^':
        case u'$':
            emitRaw(c, false);
            return true;
        default:
            emitCharacter(readCodePoint(in_, pos_));
            return true;
    }
}

void PatternTranslator::emitRaw(char16_t c, bool quantifiable) {
    out_ += c;
    ++pos_;
    canQuantify_ = quantifiable;
}

void PatternTranslator::emitCharacter(char32_t c) {
    if (isSurrogate(c)) {
        out_ += neverMatches;
    } else {
        appendLiteral(out_, c);
    }
    canQuantify_ = true;
}

bool PatternTranslator::escape() {
    if (++pos_ >= in_.size()) return reject(endsInBackslash, in_.size());
    const PatternEscape e = readEscape(in_, pos_, false, groups_);
    canQuantify_ = e.kind != PatternEscape::Kind::Assertion;
    switch (e.kind) {
        case PatternEscape::Kind::Character:
        case PatternEscape::Kind::LoneSurrogate:
            emitCharacter(e.value);
            break;
        case PatternEscape::Kind::Backslash:
            out_ += u"\\\\";
            break;
        case PatternEscape::Kind::BackReference:
            emitBackReference(e.value);
            break;
        case PatternEscape::Kind::Shorthand:
        case PatternEscape::Kind::Assertion:
            out_ += u'\\';
            out_ += static_cast<char16_t>(e.value);
            break;
    }
    return true;
}

// \g{N}: braces keep a following digit out of the number.
void PatternTranslator::emitBackReference(uint32_t group) {
    out_ += u"\\g{";
    for (char digit : std::to_string(group)) out_ += static_cast<char16_t>(digit);
    out_ += u'}';
}

// (, (?:, (?= and (?! only; every other (? form is a PCRE2 extension.
bool PatternTranslator::group() {
    canQuantify_ = false;
    if (pos_ + 1 < in_.size() && in_[pos_ + 1] == u'?') {
        const size_t kindAt = pos_ + 2;
        const char16_t kind = kindAt < in_.size() ? in_[kindAt] : u'\0';
        if (kind != u':' && kind != u'=' && kind != u'!') return reject(notAGroup, kindAt);
        out_ += in_.substr(pos_, 3);
        pos_ += 3;
        return true;
    }
    out_ += u'(';
    ++pos_;
    return true;
}

bool PatternTranslator::quantifier() {
    size_t length = 1;
    if (in_[pos_] == u'{') {
        const BracedQuantifier q = readBraced(in_, pos_);
        if (q.length == 0) {
            emitCharacter(U'{');
            ++pos_;
            return true;
        }
        if (q.min > q.max) return reject(countsReversed, pos_);
        length = q.length;
    }
    // Nothing to repeat, or a second quantifier (a*+, a{2}{3}, a**).
    if (!canQuantify_) return reject(nothingToRepeat, pos_);
    out_ += in_.substr(pos_, length);
    pos_ += length;
    if (pos_ < in_.size() && in_[pos_] == u'?') out_ += in_[pos_++];
    canQuantify_ = false;
    return true;
}

// Character classes: [...] and [^...].
bool PatternTranslator::characterClass() {
    ++pos_;
    out_ += u'[';
    if (pos_ < in_.size() && in_[pos_] == u'^') out_ += in_[pos_++];
    // The first "]" ends the class, so [] is empty and [^] matches anything.
    while (pos_ < in_.size() && in_[pos_] != u']') {
        if (!classItem()) return false;
    }
    if (pos_ >= in_.size()) return reject(classLeftOpen, pos_);
    ++pos_;
    out_ += u']';
    canQuantify_ = true;
    return true;
}

// One atom, or a range "atom-atom" when a "-" and another atom follow.
bool PatternTranslator::classItem() {
    const size_t start = pos_;
    const ClassAtom first = classAtom();
    if (pos_ + 1 < in_.size() && in_[pos_] == u'-' && in_[pos_ + 1] != u']') {
        ++pos_;
        const ClassAtom last = classAtom();
        return classRange(first, last, start);
    }
    appendClassAtom(first);
    return true;
}

PatternTranslator::ClassAtom PatternTranslator::classAtom() {
    if (in_[pos_] != u'\\') return {ClassAtom::Kind::Character, readCodePoint(in_, pos_)};
    if (++pos_ >= in_.size()) return {ClassAtom::Kind::Character, U'\\'};
    const PatternEscape e = readEscape(in_, pos_, true, groups_);
    if (e.kind == PatternEscape::Kind::Shorthand) return {ClassAtom::Kind::Shorthand, e.value};
    return {ClassAtom::Kind::Character, e.value};
}

// Every character is escaped or spelled out, so "[" never starts a POSIX
// class such as [:alpha:].
void PatternTranslator::appendClassAtom(const ClassAtom& atom) {
    if (atom.kind == ClassAtom::Kind::Shorthand) {
        out_ += u'\\';
        out_ += static_cast<char16_t>(atom.value);
    } else if (!isSurrogate(atom.value)) {
        appendLiteral(out_, atom.value);
    }
}

// `start` is where the range begins in the pattern.
bool PatternTranslator::classRange(const ClassAtom& first, const ClassAtom& last, size_t start) {
    if (first.kind != ClassAtom::Kind::Character || last.kind != ClassAtom::Kind::Character) {
        // Legacy reading of [\d-x]: the three atoms on their own.
        appendClassAtom(first);
        appendLiteral(out_, U'-');
        appendClassAtom(last);
        return true;
    }
    if (first.value > last.value) return reject(rangeReversed, start);
    // Surrogate code points match nothing; keep the rest of the range.
    appendRangePart(first.value, std::min<char32_t>(last.value, 0xD7FF));
    appendRangePart(std::max<char32_t>(first.value, 0xE000), last.value);
    return true;
}

void PatternTranslator::appendRangePart(char32_t low, char32_t high) {
    if (low > high || isSurrogate(low)) return;
    appendLiteral(out_, low);
    if (high == low) return;
    out_ += u'-';
    appendLiteral(out_, high);
}

}  // namespace

uint32_t countCapturingGroups(std::u16string_view p) {
    uint32_t groups = 0;
    bool inClass = false;
    for (size_t i = 0; i < p.size(); ++i) {
        const char16_t c = p[i];
        if (c == u'\\') {
            ++i;
        } else if (inClass) {
            inClass = c != u']';
        } else if (c == u'[') {
            inClass = true;
            if (i + 1 < p.size() && p[i + 1] == u'^') ++i;
        } else if (c == u'(' && (i + 1 >= p.size() || p[i + 1] != u'?')) {
            ++groups;
        }
    }
    return groups;
}

std::variant<TranslatedPattern, PatternRejection> translatePattern(std::u16string_view pattern) {
    // A back-reference may come before its group, so count the groups first.
    return PatternTranslator(pattern, countCapturingGroups(pattern)).run();
}

namespace {

// "#" and 引号 in GB18030.
constexpr std::string_view quoteToken = "#\xD2\xFD\xBA\xC5";

// Calls piece(start, length, isToken) for each token and each other character
// of `pattern` in turn, while it returns true.
template <typename Piece>
void forEachQuotePiece(std::string_view pattern, Piece piece) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(pattern.data());
    size_t i = 0;
    while (i < pattern.size()) {
        const bool token = pattern.substr(i).starts_with(quoteToken);
        const size_t length =
            token ? quoteToken.size() : gb18030CharLength(bytes + i, pattern.size() - i);
        if (!piece(i, length, token)) return;
        i += length;
    }
}

}  // namespace

std::string expandQuoteTokens(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size());
    forEachQuotePiece(pattern, [&](size_t start, size_t length, bool token) {
        if (token) {
            out += '"';
        } else {
            out.append(pattern.substr(start, length));
        }
        return true;
    });
    return out;
}

size_t offsetBeforeQuoteExpansion(std::string_view pattern, size_t expandedOffset) {
    size_t source = 0;
    size_t expanded = 0;
    forEachQuotePiece(pattern, [&](size_t start, size_t length, bool token) {
        if (expanded >= expandedOffset) return false;
        source = start + length;
        expanded += token ? 1 : length;
        return true;
    });
    return source;
}
