// Links as a page writes them and as they leave the program: the character
// references of HTML undone, and the characters that must never reach a
// terminal, a handler's command line or a user's eyes unseen. All texts here
// are UTF-8.
#pragma once

#include <string>
#include <string_view>

// The scheme an address or a link starts with, in lower case: an ASCII letter,
// then letters, digits, '+', '-' or '.', up to the first ':'; empty when it
// starts with none. The one reader of a scheme: the window's links, the site
// the user names, the request and the scanner's inputs all ask it.
std::string schemeOf(std::string_view address);

// An authority's host and port as written: "host", "host:port", "[v6]" or
// "[v6]:port". A host that starts with '[' runs to its first ']' and the port
// follows a ':' right after it (with anything else after the ']', the whole
// text is the host, which no reader takes for an address); any other host ends
// at its first ':'. The one reader of an authority: the site the user names
// and the request's routing both ask it.
struct AuthorityParts {
    std::string_view host;
    std::string_view port;  // empty when there is no ':' or nothing after it
    bool hasPort = false;   // whether a ':' for the port was written
};
AuthorityParts splitAuthority(std::string_view authority);

// Characters that change how the text around them is read rather than being
// read themselves: C0 controls, DEL, C1 controls (U+0080..U+009F), and the
// bidirectional controls and marks (U+061C, U+200E, U+200F, U+202A..U+202E,
// U+2066..U+2069), which can make a link look like another.
bool isUnsafeCharacter(char32_t cp);

// Whether `utf8` holds an unsafe character.
bool holdsUnsafeCharacter(std::string_view utf8);

// `utf8` with every unsafe character left out and every invalid sequence
// written as U+FFFD, so that no two pieces left on either side of a removed
// character can join into a new one; every other byte as it was.
std::string withoutUnsafeCharacters(std::string_view utf8);

// Undoes HTML's character references in one pass from left to right: the named
// &amp; &lt; &gt; &quot; and the numeric &#NNN; and &#xHHH; (any letter case,
// any number of leading zeros). A reference stays as written when it names no
// scalar value (0, a surrogate, beyond U+10FFFF), lacks its ';' or is any other
// name; what one reference gives is never read again, so "&amp;lt;" gives "&lt;".
std::string decodeCharacterReferences(std::string_view utf8);

// A page's link as the user is given it, on the clipboard and in the list's
// tooltip alike: its character references undone, its unsafe characters left out.
std::string linkAsCopied(std::string_view utf8);
