// A translated pattern compiled by PCRE2's 16-bit library, in a memory that
// counts its allocations; the match loop over it is match_loop.h.
#pragma once

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 16
#endif
#include <pcre2.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "regex/regex_failure.h"

struct Pcre2CodeDeleter {
    void operator()(pcre2_code_16* p) const noexcept { pcre2_code_free_16(p); }
};
using Pcre2Code = std::unique_ptr<pcre2_code_16, Pcre2CodeDeleter>;

struct Pcre2GeneralContextDeleter {
    void operator()(pcre2_general_context_16* p) const noexcept {
        pcre2_general_context_free_16(p);
    }
};
using Pcre2GeneralContext = std::unique_ptr<pcre2_general_context_16, Pcre2GeneralContextDeleter>;

// All of PCRE2's memory for compiling and running (compiling, JIT compiling,
// match data, match context, JIT stack, the interpreter's frames): one
// allocator, which counts what it is asked for and which tests can make fail,
// and the general context over it that every context and block comes from.
class RegexMemory {
public:
    RegexMemory();
    RegexMemory(const RegexMemory&) = delete;
    RegexMemory& operator=(const RegexMemory&) = delete;

    // Null when it could not be had: PCRE2 then takes malloc itself.
    pcre2_general_context_16* context() const { return context_.get(); }

    // For tests, so that they can show that memory which cannot be had is
    // told instead of crashing or passing for a run that found nothing: lets
    // the next `count` allocations through and makes the one after them fail,
    // once; std::nullopt takes back a failure that has not come yet. The count
    // takes in every thread's allocations from this memory: set it while no
    // run in it goes on.
    void failAllocationAfter(std::optional<std::size_t> count);

    // How many allocations have been made from this memory so far; the
    // difference across a compile or a run is how many that one makes.
    std::size_t allocationCount() const;

private:
    static void* allocate(PCRE2_SIZE size, void* memory);
    static void release(void* block, void* memory);

    static constexpr std::size_t noFailure = std::numeric_limits<std::size_t>::max();
    std::atomic<std::size_t> made_{0};
    std::atomic<std::size_t> failing_{noFailure};
    // Made last, from the allocator above, so that it is never the one to fail.
    Pcre2GeneralContext context_;
};

struct PatternOptions {
    bool caseSensitive = false;
    bool multiLine = true;
};

// Compiled once and never changed, so copies of a RegexObject can share it.
struct CompiledPattern {
    // What the codes were compiled in and their runs take memory from; PCRE2
    // frees the codes with it, so it goes after them. Empty for codes compiled
    // without a general context.
    std::shared_ptr<RegexMemory> memory;
    Pcre2Code code;
    // The same pattern calling out at the start of every attempt, which tells
    // where an attempt that reached a limit began. Empty when `code` does so
    // itself (patterns tried at every position).
    Pcre2Code probe;
    uint32_t groupCount = 0;
    bool jit = false;  // JIT code is available for this pattern
};

struct PatternCompilation {
    std::shared_ptr<const CompiledPattern> pattern;  // empty when compiling failed
    // Why it failed: a rejection, by the translation or by PCRE2, with its
    // offset as a UTF-16 offset in the pattern given (RegexObject turns it into
    // bytes), or memory that could not be had.
    RegexFailure failure;
};

// Compiles in `memory`, which the pattern keeps. A JIT compile that fails, for
// want of memory or executable pages, leaves the interpreter to run the pattern.
PatternCompilation compilePattern(std::u16string_view pattern, PatternOptions options,
                                  std::shared_ptr<RegexMemory> memory);

// PCRE2's words for its error `code`, as a failure of `kind`.
RegexFailure pcre2Failure(RegexFailureKind kind, int code);
