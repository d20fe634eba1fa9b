/*
 * Splits the settings file into SettingsLine records that hold byte offsets into the caller's
 * buffer, so reading and rewriting share one view of the file. readGeneralSetting first runs
 * settingsTextFault, then refuses any Unknown line in General, then takes the last matching key.
 * withGeneralSetting reuses the same split to splice a value into place or insert a new line. It
 * copies every other byte unchanged. The string_views in SettingsLine point into the input bytes
 * and stay valid only while those bytes do.
 */
#include "app/settings_file.h"

#include <cstdio>
#include <optional>

#include "text/unicode.h"

namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The bounds of `text` within [begin, end) without the blanks around it.
void trim(std::string_view bytes, std::size_t& begin, std::size_t& end) {
    while (begin < end && isBlank(bytes[begin])) ++begin;
    while (end > begin && isBlank(bytes[end - 1])) --end;
}

// Reads the line's text, [begin, end) of `bytes`, into `line`.
void classifyLine(std::string_view bytes, SettingsLine& line) {
    std::size_t begin = line.begin;
    std::size_t end = line.end;
    // Trims copies of the bounds, so line.begin and line.end keep the untrimmed line while every
    // offset stays relative to the whole file.
    trim(bytes, begin, end);
    const std::string_view text = bytes.substr(begin, end - begin);
    using Kind = SettingsLine::Kind;
    if (text.empty()) {
        line.kind = Kind::Blank;
    } else if (text.front() == ';' || text.front() == '#') {
        line.kind = Kind::Comment;
    } else if (text.front() == '[') {
        // A lone "[" or one without a closing "]" is Unknown; "[]" passes the size check and
        // becomes a Group with an empty name.
        line.kind = text.size() > 1 && text.back() == ']' ? Kind::Group : Kind::Unknown;
        if (line.kind == Kind::Group) line.group = text.substr(1, text.size() - 2);
    } else if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
        std::size_t keyBegin = begin;
        std::size_t keyEnd = begin + equals;
        trim(bytes, keyBegin, keyEnd);
        line.key = bytes.substr(keyBegin, keyEnd - keyBegin);
        // An empty key, as in "=x", makes the line Unknown, though its value bounds are still
        // filled in.
        line.kind = line.key.empty() ? Kind::Unknown : Kind::Setting;
        line.valueBegin = begin + equals + 1;
        line.valueEnd = end;
        trim(bytes, line.valueBegin, line.valueEnd);
        // Only a value of two bytes or more that both starts and ends with a quote loses them:
        // "\"x\"" gives x, a lone "\"" stays; quotes inside are not unescaped.
        if (line.valueEnd - line.valueBegin >= 2 && bytes[line.valueBegin] == '"' &&
            bytes[line.valueEnd - 1] == '"') {
            ++line.valueBegin;
            --line.valueEnd;
        }
    } else {
        line.kind = Kind::Unknown;
    }
}

std::string hexByte(unsigned char b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// Why the byte at `i` starts no character of settings text; `next` is set
// past the character when it does.
std::optional<std::string> badCharacterAt(std::string_view bytes, std::size_t i,
                                          std::size_t& next) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // A byte below 0x80 is one character, so next moves by one unless a multi-byte sequence sets
    // it below.
    next = i + 1;
    if (b == 0) return "holds a NUL byte: it is not text";
    // A CR is accepted only right before an LF; a lone CR falls to the next test as the control
    // character 0x0D.
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') return std::nullopt;
    if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7F)
        return "holds the control character " + hexByte(b) + ": it is not text";
    if (b < 0x80) return std::nullopt;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    char32_t cp;
    next = decodeUtf8Sequence(s, i, bytes.size(), cp);
    // A sequence that does not decode gives U+FFFD, which in turn is written
    // otherwise than the bytes it was read from.
    std::string written;
    appendUtf8(cp, written);
    // The bytes must re-encode exactly, so a U+FFFD written in the file passes, while bytes that
    // only decode to it fail.
    if (bytes.substr(i, next - i) != written)
        return "holds the byte " + hexByte(b) + ", which is not UTF-8: only UTF-8 text is read";
    return std::nullopt;
}

std::string lineFault(std::size_t index, const std::string& what) {
    return "line " + std::to_string(index + 1) + " " + what;
}

// The ending of the first line that has one: an added line ends alike.
std::string_view lineEndingOf(std::string_view bytes) {
    const std::size_t feed = bytes.find('\n');
    // CRLF only when the first LF has a CR before it; a file with no LF at all gets LF.
    if (feed != std::string_view::npos && feed > 0 && bytes[feed - 1] == '\r') return "\r\n";
    return "\n";
}

// The line `key` in General as the reader takes it: the last.
const SettingsLine* generalLine(const std::vector<SettingsLine>& lines, std::string_view key) {
    const SettingsLine* found = nullptr;
    // Later matches overwrite earlier ones, so the last line with the key wins, as the reader
    // takes it.
    for (const SettingsLine& line : lines)
        if (line.inGeneral && line.kind == SettingsLine::Kind::Setting && line.key == key)
            found = &line;
    return found;
}

// Where a General line is added: after General's last setting, else after its
// last header; nothing when the file has neither.
const SettingsLine* generalAnchor(const std::vector<SettingsLine>& lines) {
    const SettingsLine* setting = nullptr;
    const SettingsLine* header = nullptr;
    for (const SettingsLine& line : lines) {
        // Lines before any header are in General too, so a header-less file anchors on its last
        // setting.
        if (!line.inGeneral) continue;
        if (line.kind == SettingsLine::Kind::Setting) setting = &line;
        if (line.kind == SettingsLine::Kind::Group) header = &line;
    }
    return setting ? setting : header;
}

}  // namespace

std::vector<SettingsLine> settingsLines(std::string_view bytes) {
    std::vector<SettingsLine> lines;
    // The byte-order mark is skipped, not removed: the first line starts after it, and
    // withGeneralSetting copies the whole buffer, so the mark stays.
    std::size_t at = bytes.starts_with(utf8ByteOrderMark) ? utf8ByteOrderMark.size() : 0;
    bool inGeneral = true;
    while (at < bytes.size()) {
        SettingsLine line;
        line.begin = at;
        const std::size_t feed = bytes.find('\n', at);
        line.next = feed == std::string_view::npos ? bytes.size() : feed + 1;
        line.end = feed == std::string_view::npos ? bytes.size() : feed;
        // A CR is stripped only with an LF after it, so a final line ending in a lone CR keeps
        // that CR in its text.
        if (feed != std::string_view::npos && line.end > line.begin && bytes[line.end - 1] == '\r')
            --line.end;
        classifyLine(bytes, line);
        // Any header other than exactly "[General]" (case and inner spaces count) ends General
        // until the next General header, whose own line counts as in General.
        if (line.kind == SettingsLine::Kind::Group) inGeneral = line.group == generalGroup;
        line.inGeneral = inGeneral;
        lines.push_back(line);
        at = line.next;
    }
    return lines;
}

std::string settingsTextFault(std::string_view bytes) {
    // Only UTF-16 byte-order marks are recognised here; UTF-16 text without one is left to the
    // byte checks below.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return "it is UTF-16 text: only UTF-8 text is read";
    std::size_t lineIndex = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < bytes.size(); i = next) {
        if (auto bad = badCharacterAt(bytes, i, next)) return lineFault(lineIndex, *bad);
        if (bytes[i] == '\n') ++lineIndex;
    }
    return {};
}

GeneralSetting readGeneralSetting(std::string_view bytes, std::string_view key) {
    GeneralSetting setting;
    if (std::string fault = settingsTextFault(bytes); !fault.empty()) {
        setting.error = std::move(fault);
        return setting;
    }
    const std::vector<SettingsLine> lines = settingsLines(bytes);
    // The mark starts no line, so entry i is the same line that settingsTextFault would number i +
    // 1.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].inGeneral && lines[i].kind == SettingsLine::Kind::Unknown) {
            setting.error =
                lineFault(i, "of [" + std::string(generalGroup) +
                                 "] is no setting (KEY=VALUE), comment or group header");
            return setting;
        }
    }
    if (const SettingsLine* line = generalLine(lines, key)) {
        setting.found = true;
        // Copies the value's bytes into the result, so it outlives `bytes`.
        setting.value = bytes.substr(line->valueBegin, line->valueEnd - line->valueBegin);
    }
    return setting;
}

std::string withGeneralSetting(std::string_view bytes, std::string_view key,
                               std::string_view value) {
    const std::vector<SettingsLine> lines = settingsLines(bytes);
    std::string changed(bytes);
    if (const SettingsLine* line = generalLine(lines, key)) {
        // Only the value's bytes change, so the key, spacing, quotes and line ending of the line
        // read stay.
        changed.replace(line->valueBegin, line->valueEnd - line->valueBegin, value);
        return changed;
    }
    const std::string_view ending = lineEndingOf(bytes);
    const std::string setting = std::string(key) + "=" + std::string(value);
    // Example: "a=1" with no ending plus b=2 gives "a=1\nb=2", still without a final ending;
    // "a=1\n" gives "a=1\nb=2\n".
    if (const SettingsLine* anchor = generalAnchor(lines)) {
        // A last line without an ending gets one before the added line.
        if (anchor->next == anchor->end)
            changed.insert(anchor->end, std::string(ending) + setting);
        else
            changed.insert(anchor->next, setting + std::string(ending));
        return changed;
    }
    // With no anchor the group goes in at the first line's start, after any mark; comments or
    // blanks before the first header then end up under the new header; an empty file gets the
    // group alone.
    const std::size_t top = lines.empty() ? bytes.size() : lines.front().begin;
    std::string group =
        "[" + std::string(generalGroup) + "]" + std::string(ending) + setting + std::string(ending);
    // A blank line parts the new group from what was there.
    if (top < bytes.size()) group += ending;
    changed.insert(top, group);
    return changed;
}
