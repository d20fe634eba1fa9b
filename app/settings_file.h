// The form of the settings file, vantrel.conf, read and changed by the same
// code so that what a save writes the next start reads. Pure functions over
// the file's bytes, no Qt.
//
// The file is UTF-8 text (a leading UTF-8 byte-order mark is allowed and
// kept), lines ending in LF or CRLF. A line is blank, a comment (its first
// non-blank character `;` or `#`), a group header `[NAME]`, or a setting
// `KEY=VALUE`; spaces and tabs around the key and the value are not part of
// them, and a value in double quotes is the text between the quotes. Lines
// before the first group header belong to the group General, as do the lines
// under every `[General]` header. When General names a key more than once, the
// last line counts, and a save changes that line.
//
// Any other line (no `=`, an empty key, an unclosed `[`) is a fault of the
// file when it is in General, where the program's own settings live: it is
// most likely a setting mistyped, and passing over it would hide that. In other
// groups it is left to whoever wrote it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view generalGroup = "General";

struct SettingsLine {
    enum class Kind { Blank, Comment, Group, Setting, Unknown };
    Kind kind = Kind::Blank;
    std::size_t begin = 0;       // the line's first byte
    std::size_t end = 0;         // the end of its text, before its line ending
    std::size_t next = 0;        // the byte after its line ending
    bool inGeneral = true;       // in General (a General header itself counts)
    std::string_view group;      // Group: its name
    std::string_view key;        // Setting: its key
    std::size_t valueBegin = 0;  // Setting: the value's bytes, inside the quotes if quoted
    std::size_t valueEnd = 0;
};

// The lines of `bytes`, in order; a final line without an ending is a line.
std::vector<SettingsLine> settingsLines(std::string_view bytes);

// Why `bytes` are not settings text (not UTF-8, or holding a NUL or another
// control character: a file of another encoding or no text at all), naming
// the line; empty when they are.
std::string settingsTextFault(std::string_view bytes);

struct GeneralSetting {
    bool found = false;
    std::string value;
    std::string error;  // why the file cannot be read as settings; empty when it can
};

// The value of `key` in General, as the program reads it.
GeneralSetting readGeneralSetting(std::string_view bytes, std::string_view key);

// `bytes` with `key` in General set to `value`: the value's bytes of the line
// the reader takes are replaced (quotes and spacing stay), or a line
// `KEY=VALUE` is added after General's last setting, after its last header
// when it has no setting, or in a new `[General]` group at the top. Every
// other byte stays as it was; an added line ends as the file's first line
// does (LF when none does). `bytes` must be settings text.
std::string withGeneralSetting(std::string_view bytes, std::string_view key,
                               std::string_view value);
