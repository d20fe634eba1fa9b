#include "regex/pcre2_pattern.h"

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "regex/pattern_translator.h"

namespace {

struct Pcre2CompileContextDeleter {
    void operator()(pcre2_compile_context_16* p) const noexcept {
        pcre2_compile_context_free_16(p);
    }
};

using Pcre2CompileContext = std::unique_ptr<pcre2_compile_context_16, Pcre2CompileContextDeleter>;

// ---- Failures

// PCRE2's message for one of its error codes, compile-time or run-time; they
// are ASCII.
std::string errorWords(int code) {
    PCRE2_UCHAR16 buffer[256] = {};
    pcre2_get_error_message_16(code, buffer, std::size(buffer));
    std::string words;
    for (const PCRE2_UCHAR16* c = buffer; *c != 0; ++c) words += static_cast<char>(*c);
    return words;
}

RegexFailure outOfMemory() {
    return pcre2Failure(RegexFailureKind::outOfMemory, PCRE2_ERROR_NOMEMORY);
}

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

// A compiled pattern, or why PCRE2 did not compile it: memory, or a rejection
// whose offset is in units of `pcre2Pattern`.
struct Compiled {
    Pcre2Code code;
    RegexFailure failure;
};

Compiled compile(std::u16string_view pcre2Pattern, PatternOptions options,
                 pcre2_general_context_16* memory) {
    Pcre2CompileContext context(pcre2_compile_context_create_16(memory));
    if (!context) return {nullptr, outOfMemory()};
    pcre2_set_newline_16(context.get(), PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    Pcre2Code code(pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pcre2Pattern.data()),
                                    pcre2Pattern.size(), compileOptions(options), &error,
                                    &errorOffset, context.get()));
    if (code) return {std::move(code), {}};
    // Memory that could not be had is no fault of the pattern.
    const bool noMemory = error == PCRE2_ERROR_HEAP_FAILED;
    RegexFailure why = pcre2Failure(
        noMemory ? RegexFailureKind::outOfMemory : RegexFailureKind::patternRejected, error);
    if (!noMemory) why.offset = errorOffset;
    return {nullptr, std::move(why)};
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

// A callout before the pattern runs at the start of every attempt PCRE2 makes
// and changes no match. It tells the runner where the attempt in progress
// began, which PCRE2 reports only for a match, and lets it end a search at the
// run's deadline. PCRE2 keeps its start-of-match search, but the JIT drops its
// memory of how far an earlier start failed, without which a pattern like
// "<tr class=.*?>" over one long line rescans the line from every start.
// A rejection's offset is moved back into `pcre2Pattern`, and is nothing when
// it lies in what was added around it.
Compiled withCalloutAtEachStart(std::u16string_view pcre2Pattern, PatternOptions options,
                                pcre2_general_context_16* memory) {
    constexpr std::u16string_view before = u"(?C)(?:";
    std::u16string guarded(before);
    guarded += pcre2Pattern;
    guarded += u")";
    Compiled compiled = compile(guarded, options, memory);
    if (std::optional<size_t>& offset = compiled.failure.offset) {
        const bool inPattern =
            *offset >= before.size() && *offset - before.size() <= pcre2Pattern.size();
        offset = inPattern ? std::optional<size_t>(*offset - before.size()) : std::nullopt;
    }
    return compiled;
}

bool jitCompile(const Pcre2Code& code) {
    return pcre2_jit_compile_16(code.get(), PCRE2_JIT_COMPLETE) == 0;
}

}  // namespace

RegexMemory::RegexMemory() : context_(pcre2_general_context_create_16(allocate, release, this)) {}

void* RegexMemory::allocate(PCRE2_SIZE size, void* memory) {
    auto* self = static_cast<RegexMemory*>(memory);
    const size_t number = self->made_.fetch_add(1, std::memory_order_relaxed);
    if (number == self->failing_.load(std::memory_order_relaxed)) return nullptr;
    return std::malloc(size);
}

// Only what PCRE2 asks for is counted.
void RegexMemory::release(void* block, void*) {
    std::free(block);
}

void RegexMemory::failAllocationAfter(std::optional<std::size_t> count) {
    failing_.store(count ? made_.load(std::memory_order_relaxed) + *count : noFailure,
                   std::memory_order_relaxed);
}

std::size_t RegexMemory::allocationCount() const {
    return made_.load(std::memory_order_relaxed);
}

PatternCompilation compilePattern(std::u16string_view pattern, PatternOptions options,
                                  std::shared_ptr<RegexMemory> memory) {
    std::variant<TranslatedPattern, PatternRejection> translation = translatePattern(pattern);
    if (const auto* rejection = std::get_if<PatternRejection>(&translation)) {
        return {nullptr, {RegexFailureKind::patternRejected, rejection->words, rejection->offset}};
    }
    const TranslatedPattern& translated = std::get<TranslatedPattern>(translation);
    // A rejection's place, carried back from the PCRE2 pattern to `pattern`.
    const auto failed = [&](Compiled& c) {
        const std::vector<size_t>& sources = translated.sourceOffsets;
        if (std::optional<size_t>& offset = c.failure.offset) {
            offset =
                *offset < sources.size() ? std::optional<size_t>(sources[*offset]) : std::nullopt;
        }
        return PatternCompilation{nullptr, std::move(c.failure)};
    };
    pcre2_general_context_16* context = memory ? memory->context() : nullptr;
    Compiled code = compile(translated.pcre2, options, context);
    if (!code.code) return failed(code);
    Compiled probe = withCalloutAtEachStart(translated.pcre2, options, context);
    if (!probe.code) return failed(probe);
    auto compiled = std::make_shared<CompiledPattern>();
    compiled->memory = std::move(memory);
    // A pattern tried at every position gains nothing from the JIT's memory of
    // earlier starts; its one code calls out, so that its searches end at the
    // deadline too.
    if (triedAtEveryPosition(code.code)) {
        compiled->code = std::move(probe.code);
    } else {
        compiled->code = std::move(code.code);
        compiled->probe = std::move(probe.code);
    }
    uint32_t groups = 0;
    pcre2_pattern_info_16(compiled->code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    compiled->groupCount = groups;
    // Without JIT (not built in, or no executable memory) the interpreter runs.
    compiled->jit = jitCompile(compiled->code);
    if (compiled->probe) jitCompile(compiled->probe);
    return {std::move(compiled), {}};
}

RegexFailure pcre2Failure(RegexFailureKind kind, int code) {
    return {kind, errorWords(code), std::nullopt};
}
