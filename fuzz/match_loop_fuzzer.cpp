// The match loop split into parts at arbitrary places against the same loop
// on one thread: with any pattern and subject, the parts find the same
// matches, given-up starts and failure, and a run that its budget ended keeps
// a prefix of what one thread finds.
//
// Input: one byte of option bits, two bytes that place the parts' marks (each
// a share of the subject, in 256ths), then the pattern, a zero byte and the
// subject, both program text.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "regex/match_loop.h"
#include "text/codepage.h"

namespace {

constexpr size_t maxPattern = 4 * 1024;
// Every part may try up to every character as a start, each bounded by the
// engine's limits; a short subject keeps every input fast.
constexpr size_t maxSubject = 512;
// As in regex_object_fuzzer: inputs that run into the budget end soon.
constexpr std::chrono::milliseconds runBudget{250};

bool isPrefix(const std::vector<size_t>& part, const std::vector<size_t>& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t bits = data[0];
    const uint8_t firstShare = std::min(data[1], data[2]);
    const uint8_t secondShare = std::max(data[1], data[2]);
    std::string_view rest = asBytes(data + 3, size - 3);
    const size_t zero = std::min(rest.find('\0'), rest.size());
    const std::string_view pattern = rest.substr(0, zero);
    const std::string_view subjectText = rest.substr(std::min(zero + 1, rest.size()));
    if (pattern.size() > maxPattern || subjectText.size() > maxSubject) return 0;

    const PatternOptions options{(bits & 1) != 0, (bits & 2) != 0};
    const PatternCompilation compiled = compilePattern(multiByteToWide(pattern, CodePage::Gb18030),
                                                       options, std::make_shared<RegexMemory>());
    if (!compiled.pattern) return 0;
    const std::u16string subject = multiByteToWide(subjectText, CodePage::Gb18030);
    const std::vector<size_t> marks = {subject.size() * firstShare / 256,
                                       subject.size() * secondShare / 256};

    RunControl control;
    control.setBudget(runBudget);
    const FoundMatches whole = findMatchesInParts(*compiled.pattern, subject, control, {});
    const FoundMatches parted = findMatchesInParts(*compiled.pattern, subject, control, marks);
    if (whole.timedOut) return 0;
    FUZZ_CHECK(parted.failure.kind == whole.failure.kind || parted.timedOut);
    if (parted.timedOut) {
        FUZZ_CHECK(isPrefix(parted.offsets, whole.offsets));
        FUZZ_CHECK(parted.skippedStarts <= whole.skippedStarts);
        return 0;
    }
    FUZZ_CHECK(parted.offsets == whole.offsets);
    FUZZ_CHECK(parted.skippedStarts == whole.skippedStarts);
    return 0;
}
