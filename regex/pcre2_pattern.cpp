#include "regex/pcre2_pattern.h"

#include <optional>
#include <string>
#include <utility>

#include "regex/pattern_translator.h"
#include "text/unicode.h"

namespace {

using Clock = std::chrono::steady_clock;

// Bounds on one search: PCRE2's backtracking count, the interpreter's depth
// and memory, and the JIT's stack.
constexpr uint32_t matchLimit = 10'000'000;
constexpr uint32_t depthLimit = 1'000'000;
constexpr uint32_t heapLimitKiB = 256 * 1024;
constexpr size_t jitStackStart = 32 * 1024;
constexpr size_t jitStackMax = 8 * 1024 * 1024;

std::chrono::milliseconds currentBudget{10'000};

// The classic engine's reading: \d \w \s \b stay ASCII (no PCRE2_UCP), "."
// and the anchors know only the line feed (set in the compile context), a
// multi-line ^ also matches after a final line feed, an empty class is
// allowed and a back-reference to a group that took no part matches the
// empty text.
uint32_t compileOptions(PatternOptions options) {
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALLOW_EMPTY_CLASS |
                     PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_BACKSLASH_C | PCRE2_NEVER_UCP;
    flags |= options.multiLine ? (PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX) : PCRE2_DOLLAR_ENDONLY;
    if (!options.caseSensitive) flags |= PCRE2_CASELESS;
    return flags;
}

Pcre2Code compile(std::u16string_view pcre2Pattern, PatternOptions options) {
    Pcre2CompileContext context(pcre2_compile_context_create_16(nullptr));
    if (!context) return nullptr;
    pcre2_set_newline_16(context.get(), PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    return Pcre2Code(pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pcre2Pattern.data()),
                                      pcre2Pattern.size(), compileOptions(options), &error,
                                      &errorOffset, context.get()));
}

// Whether PCRE2 tries the pattern at every position of the subject: no first
// code unit, no set of first units, not anchored to a line start.
bool triedAtEveryPosition(const Pcre2Code& code) {
    uint32_t firstType = 0;
    uint32_t options = 0;
    const uint8_t* firstBits = nullptr;
    pcre2_pattern_info_16(code.get(), PCRE2_INFO_FIRSTCODETYPE, &firstType);
    pcre2_pattern_info_16(code.get(), PCRE2_INFO_ALLOPTIONS, &options);
    pcre2_pattern_info_16(code.get(), PCRE2_INFO_FIRSTBITMAP, &firstBits);
    return firstType == 0 && firstBits == nullptr && (options & PCRE2_ANCHORED) == 0;
}

// A single search that fails tries every start position in one engine call,
// each up to the match limit, and the run's deadline is only looked at between
// searches. An alternative that calls out and then fails lets the runner end
// such a search: it is reached after the pattern failed at a position and
// changes no match. Only for patterns tried at every position anyway; on the
// others the alternative would cost PCRE2 its start-of-match search, and the
// per-position limit stays their bound.
Pcre2Code withCalloutAtEachStart(std::u16string_view pcre2Pattern, PatternOptions options) {
    std::u16string guarded = u"(?:";
    guarded += pcre2Pattern;
    guarded += u")|(?C)(?!)";
    return compile(guarded, options);
}

// The start-position callout; `deadline` is the run's. The clock is read at
// every call: a single position may backtrack up to the match limit, so
// skipping reads would let the search run on far past the deadline.
int endSearchAtDeadline(pcre2_callout_block_16*, void* deadline) {
    return Clock::now() >= *static_cast<const Clock::time_point*>(deadline) ? PCRE2_ERROR_CALLOUT
                                                                            : 0;
}

struct MatchRun {
    Pcre2MatchContext context;
    Pcre2JitStack jitStack;
    Pcre2MatchData data;
};

MatchRun prepareRun(const CompiledPattern& pattern, Clock::time_point& deadline) {
    MatchRun run;
    run.context.reset(pcre2_match_context_create_16(nullptr));
    run.data.reset(pcre2_match_data_create_from_pattern_16(pattern.code.get(), nullptr));
    if (!run.context) return run;
    pcre2_set_match_limit_16(run.context.get(), matchLimit);
    pcre2_set_depth_limit_16(run.context.get(), depthLimit);
    pcre2_set_heap_limit_16(run.context.get(), heapLimitKiB);
    if (pattern.calloutAtEachStart) {
        pcre2_set_callout_16(run.context.get(), endSearchAtDeadline, &deadline);
    }
    if (pattern.jit) {
        // Without a stack of its own the JIT gets 32 KiB on the machine stack.
        run.jitStack.reset(pcre2_jit_stack_create_16(jitStackStart, jitStackMax, nullptr));
        pcre2_jit_stack_assign_16(run.context.get(), nullptr, run.jitStack.get());
    }
    return run;
}

// Where the search after a match at [begin, end) starts; past the subject's
// end when there is nothing left to search.
size_t nextStart(std::u16string_view subject, size_t begin, size_t end) {
    if (end > begin) return end;
    if (end >= subject.size()) return subject.size() + 1;
    return end + unitsOfCharacterAt(subject, end);
}

}  // namespace

std::shared_ptr<const CompiledPattern> compilePattern(std::u16string_view pattern,
                                                      PatternOptions options) {
    const std::optional<TranslatedPattern> translated = translatePattern(pattern);
    if (!translated) return nullptr;
    auto compiled = std::make_shared<CompiledPattern>();
    compiled->code = compile(translated->pcre2, options);
    if (!compiled->code) return nullptr;
    if (triedAtEveryPosition(compiled->code)) {
        if (Pcre2Code guarded = withCalloutAtEachStart(translated->pcre2, options)) {
            compiled->code = std::move(guarded);
            compiled->calloutAtEachStart = true;
        }
    }
    uint32_t groups = 0;
    pcre2_pattern_info_16(compiled->code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    compiled->groupCount = groups;
    // Without JIT (not built in, or no executable memory) the interpreter runs.
    compiled->jit = pcre2_jit_compile_16(compiled->code.get(), PCRE2_JIT_COMPLETE) == 0;
    return compiled;
}

std::vector<size_t> findMatches(const CompiledPattern& pattern, std::u16string_view subject,
                                bool global) {
    std::vector<size_t> offsets;
    Clock::time_point deadline = Clock::now() + runTimeBudget();
    const MatchRun run = prepareRun(pattern, deadline);
    if (!run.context || !run.data) return offsets;
    const auto* text = reinterpret_cast<PCRE2_SPTR16>(subject.data());
    const size_t pairs = pattern.groupCount + 1;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_16(run.data.get());
    size_t start = 0;
    while (start <= subject.size()) {
        if (!offsets.empty() && Clock::now() >= deadline) break;
        const int rc = pcre2_match_16(pattern.code.get(), text, subject.size(), start, 0,
                                      run.data.get(), run.context.get());
        if (rc < 0) break;  // no further match, a limit reached, or the deadline
        offsets.insert(offsets.end(), ovector, ovector + 2 * pairs);
        if (!global) break;
        start = nextStart(subject, ovector[0], ovector[1]);
    }
    return offsets;
}

std::chrono::milliseconds runTimeBudget() {
    return currentBudget;
}

void setRunTimeBudget(std::chrono::milliseconds budget) {
    currentBudget = budget;
}
