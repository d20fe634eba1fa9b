// A page's link on its way out: character references decoded, unsafe
// characters found and left out. Links come from pages anyone on the way can
// write into.
#include <string>

#include "fuzz/fuzz_support.h"
#include "text/link_text.h"

namespace {

constexpr size_t maxInput = 64 * 1024;

// Writes every '&' as "&amp;": the page's way to say "this text, as it is".
std::string escapeAmpersands(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (c == '&') {
            escaped += "&amp;";
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > maxInput) return 0;
    const std::string_view input = asBytes(data, size);

    // A reference is never shorter than what it gives, so decoding never grows a text.
    const std::string decoded = decodeCharacterReferences(input);
    FUZZ_CHECK(decoded.size() <= input.size());
    if (input.find('&') == std::string_view::npos) FUZZ_CHECK(decoded == input);
    // One pass: what the page escaped comes back exactly, references and all.
    FUZZ_CHECK(decodeCharacterReferences(escapeAmpersands(input)) == input);

    const std::string kept = withoutUnsafeCharacters(input);
    bool keptWellFormed = false;
    decodeUtf8Reference(kept, keptWellFormed);
    FUZZ_CHECK(keptWellFormed);
    FUZZ_CHECK(!holdsUnsafeCharacter(kept));
    FUZZ_CHECK(withoutUnsafeCharacters(kept) == kept);
    bool inputWellFormed = false;
    decodeUtf8Reference(input, inputWellFormed);
    if (inputWellFormed) FUZZ_CHECK(holdsUnsafeCharacter(input) == (kept != input));
    return 0;
}
