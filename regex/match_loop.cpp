#include "regex/match_loop.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "text/unicode.h"

namespace {

struct Pcre2MatchDataDeleter {
    void operator()(pcre2_match_data_16* p) const noexcept { pcre2_match_data_free_16(p); }
};
struct Pcre2JitStackDeleter {
    void operator()(pcre2_jit_stack_16* p) const noexcept { pcre2_jit_stack_free_16(p); }
};
struct Pcre2MatchContextDeleter {
    void operator()(pcre2_match_context_16* p) const noexcept { pcre2_match_context_free_16(p); }
};

using Pcre2MatchData = std::unique_ptr<pcre2_match_data_16, Pcre2MatchDataDeleter>;
using Pcre2JitStack = std::unique_ptr<pcre2_jit_stack_16, Pcre2JitStackDeleter>;
using Pcre2MatchContext = std::unique_ptr<pcre2_match_context_16, Pcre2MatchContextDeleter>;

using Clock = std::chrono::steady_clock;

// Bounds on one start position: PCRE2's backtracking count, the interpreter's
// depth and memory, and the JIT's stack. A lazy scan along a line counts about
// one per character, so a row needs about as many counts as it has
// characters, and a page that is one line of a few million characters still
// fails cleanly from its first start, which lets the JIT skip the rest of that
// line. Above that, each count is time that a pathological row costs, twice
// (the probe searches again), and a page of many such rows must still list its
// good rows quickly. Depth never exceeds the match count; the heap limit
// bounds memory for patterns with many groups.
constexpr uint32_t matchLimit = 3'000'000;
constexpr uint32_t depthLimit = matchLimit;
constexpr uint32_t heapLimitKiB = 256 * 1024;
constexpr size_t jitStackStart = 32 * 1024;
constexpr size_t jitStackMax = 8 * 1024 * 1024;

// Below this a part's search takes about as long as starting a thread for it.
constexpr size_t unitsPerPart = size_t{1} << 20;

// The part before joins a later one within its first few searches after the
// mark; keeping only this many bounds the memory for patterns that match
// everywhere.
constexpr size_t placesKept = 1024;

constexpr size_t noAttempt = static_cast<size_t>(-1);

// What every part of one run shares, read only.
struct RunShared {
    const CompiledPattern& pattern;
    std::u16string_view subject;
    const RunControl& control;  // cancelled from another thread
    Clock::time_point deadline;
};

// One thread's view of the run, which its callout sees.
struct RunState {
    const RunControl& control;
    Clock::time_point deadline;
    size_t attemptStart = noAttempt;  // of the attempt in progress
};

// Whether the run must end here: its budget is spent or it was cancelled.
bool mustEnd(const RunState& state) {
    return state.control.cancelled() || Clock::now() >= state.deadline;
}

// The clock is read at every start: one position may run up to the engine's
// limits, so skipping reads would let the search run on past the deadline.
int atEachStart(pcre2_callout_block_16* block, void* data) {
    auto* state = static_cast<RunState*>(data);
    state->attemptStart = block->start_match;
    return mustEnd(*state) ? PCRE2_ERROR_CALLOUT : 0;
}

// A run that ended at the deadline keeps its matches; a cancelled one fails.
void endRun(FoundMatches& found, const RunControl& control) {
    if (!control.cancelled()) {
        found.timedOut = true;
        return;
    }
    found = FoundMatches();
    found.failure = {RegexFailureKind::cancelled, "the run was cancelled", std::nullopt};
}

bool isEngineLimit(int rc) {
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
           rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

// A run that failed keeps nothing but why.
FoundMatches failedRun(RegexFailure why) {
    FoundMatches found;
    found.failure = std::move(why);
    return found;
}

// The position one character past `pos`; past the subject's end when `pos`
// is its end.
size_t afterCharacterAt(std::u16string_view subject, size_t pos) {
    if (pos >= subject.size()) return subject.size() + 1;
    return pos + unitsOfCharacterAt(subject, pos);
}

// Where the search after a match at [begin, end) starts; past the subject's
// end when there is nothing left to search.
size_t nextStart(std::u16string_view subject, size_t begin, size_t end) {
    if (end > begin) return end;
    return afterCharacterAt(subject, end);
}

// A place a part searched from, with how many matches and given-up starts it
// had found before.
struct SearchPlace {
    size_t start;
    size_t matches;
    size_t skipped;
};

// What one part of a run found from where it began.
struct PartResult {
    FoundMatches found;
    // The first places it searched from, kept when a part before it may join it.
    bool keepPlaces = false;
    std::vector<SearchPlace> places;
    // Where its next search would have started when it stopped there to hand
    // over; nothing when its search ended.
    std::optional<size_t> handedOverAt;
};

// The place in `places` that is `start`, if any.
const SearchPlace* placeAt(const std::vector<SearchPlace>& places, size_t start) {
    const auto at = std::lower_bound(places.begin(), places.end(), start,
                                     [](const SearchPlace& p, size_t s) { return p.start < s; });
    return at != places.end() && at->start == start ? &*at : nullptr;
}

// One thread's searches, with PCRE2's memory for them. Not moved: the
// callout holds the address of its state.
class PartSearcher {
public:
    explicit PartSearcher(const RunShared& run) : run_(run), state_{run.control, run.deadline} {}
    PartSearcher(const PartSearcher&) = delete;
    PartSearcher& operator=(const PartSearcher&) = delete;

    // False when memory for the searches cannot be had.
    bool prepare();

    // Searches on from `start`, adding to `part`, until the matches end (after
    // the first one unless `global`), the run must end, or `handOver(start)`
    // says the search from `start` is another part's.
    template <class HandOver>
    void searchOn(size_t start, bool global, PartResult& part, HandOver handOver);

private:
    int search(const Pcre2Code& code, size_t from) {
        state_.attemptStart = noAttempt;
        return pcre2_match_16(code.get(), reinterpret_cast<PCRE2_SPTR16>(run_.subject.data()),
                              run_.subject.size(), from, 0, data_.get(), context_.get());
    }

    const RunShared& run_;
    RunState state_;
    Pcre2MatchContext context_;
    Pcre2JitStack jitStack_;
    Pcre2MatchData data_;
};

bool PartSearcher::prepare() {
    const CompiledPattern& pattern = run_.pattern;
    pcre2_general_context_16* memory = pattern.memory ? pattern.memory->context() : nullptr;
    context_.reset(pcre2_match_context_create_16(memory));
    data_.reset(pcre2_match_data_create_from_pattern_16(pattern.code.get(), memory));
    if (!context_ || !data_) return false;
    pcre2_set_match_limit_16(context_.get(), matchLimit);
    pcre2_set_depth_limit_16(context_.get(), depthLimit);
    pcre2_set_heap_limit_16(context_.get(), heapLimitKiB);
    pcre2_set_callout_16(context_.get(), atEachStart, &state_);
    if (pattern.jit) {
        // Without a stack of its own the JIT would get 32 KiB on the machine
        // stack, where the limits above do not hold.
        jitStack_.reset(pcre2_jit_stack_create_16(jitStackStart, jitStackMax, memory));
        if (!jitStack_) return false;
        pcre2_jit_stack_assign_16(context_.get(), nullptr, jitStack_.get());
    }
    return true;
}

template <class HandOver>
void PartSearcher::searchOn(size_t start, bool global, PartResult& part, HandOver handOver) {
    const CompiledPattern& pattern = run_.pattern;
    const std::u16string_view subject = run_.subject;
    const RunControl& control = run_.control;
    FoundMatches& found = part.found;
    const size_t offsetsPerMatch = 2 * (pattern.groupCount + 1);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_16(data_.get());
    part.handedOverAt.reset();
    while (start <= subject.size()) {
        if (handOver(start)) {
            part.handedOverAt = start;
            return;
        }
        // The code without callouts looks at the deadline only between searches.
        if ((start > 0 || control.cancelled()) && mustEnd(state_)) {
            endRun(found, control);
            return;
        }
        if (part.keepPlaces && part.places.size() < placesKept) {
            part.places.push_back(
                {start, found.offsets.size() / offsetsPerMatch, found.skippedStarts});
        }
        int rc = search(pattern.code, start);
        // Only the probe tells which attempt reached the limit: it searches
        // again from the same place, at the cost of that attempt once more.
        if (isEngineLimit(rc) && pattern.probe) rc = search(pattern.probe, start);
        if (rc >= 0) {  // 0 would say the offsets did not all fit; they are sized for the pattern
            found.offsets.insert(found.offsets.end(), ovector, ovector + offsetsPerMatch);
            if (!global) return;
            start = nextStart(subject, ovector[0], ovector[1]);
        } else if (rc == PCRE2_ERROR_CALLOUT) {
            endRun(found, control);
            return;
        } else if (isEngineLimit(rc)) {
            ++found.skippedStarts;
            start = afterCharacterAt(
                subject, state_.attemptStart == noAttempt ? start : state_.attemptStart);
        } else if (rc == PCRE2_ERROR_NOMATCH) {
            return;
        } else {
            const RegexFailureKind kind = rc == PCRE2_ERROR_NOMEMORY
                                              ? RegexFailureKind::outOfMemory
                                              : RegexFailureKind::engineError;
            found = failedRun(pcre2Failure(kind, rc));
            return;
        }
    }
}

// `part` stopped where `later` searched from `at`: from there on it finds what
// `later` found.
void takeOver(PartResult& part, const PartResult& later, const SearchPlace& at,
              size_t offsetsPerMatch) {
    FoundMatches& found = part.found;
    const FoundMatches& rest = later.found;
    const size_t matchesBefore = found.offsets.size() / offsetsPerMatch;
    const size_t skippedBefore = found.skippedStarts;
    if (rest.failure.kind != RegexFailureKind::none) {
        found = failedRun(rest.failure);
    } else {
        found.offsets.insert(
            found.offsets.end(),
            rest.offsets.begin() + static_cast<std::ptrdiff_t>(at.matches * offsetsPerMatch),
            rest.offsets.end());
        found.skippedStarts += rest.skippedStarts - at.skipped;
        found.timedOut = rest.timedOut;
    }
    for (const SearchPlace* p = &at; p != later.places.data() + later.places.size(); ++p) {
        if (!part.keepPlaces || part.places.size() >= placesKept) break;
        part.places.push_back({p->start, matchesBefore + (p->matches - at.matches),
                               skippedBefore + (p->skipped - at.skipped)});
    }
    part.handedOverAt = later.handedOverAt;
}

// The part of a run from `from`, with the parts after it beginning at `marks`,
// each searched on a thread of its own; a run for the first match only has no
// parts after the first.
PartResult searchPart(const RunShared& run, size_t from, std::span<const size_t> marks, bool global,
                      bool keepPlaces) {
    PartResult part;
    part.keepPlaces = keepPlaces;
    PartSearcher searcher(run);
    if (!searcher.prepare()) {
        part.found = failedRun(pcre2Failure(RegexFailureKind::outOfMemory, PCRE2_ERROR_NOMEMORY));
        return part;
    }
    const auto alone = [](size_t) { return false; };
    if (marks.empty() || !global) {
        searcher.searchOn(from, global, part, alone);
        return part;
    }
    PartResult later;
    std::jthread helper;  // declared last: joined before what it writes goes
    try {
        helper = std::jthread([&] {
            // Nothing may leave a thread. A part that could not finish keeps no
            // place, and the part before searches its stretch itself.
            try {
                later = searchPart(run, marks.front(), marks.subspan(1), true, true);
            } catch (...) {
                later = PartResult();
            }
        });
    } catch (const std::system_error&) {
        searcher.searchOn(from, true, part, alone);  // no thread: this one searches on alone
        return part;
    }
    searcher.searchOn(from, true, part, [mark = marks.front()](size_t s) { return s >= mark; });
    helper.join();
    if (!part.handedOverAt) return part;  // its search ended before the mark
    searcher.searchOn(*part.handedOverAt, true, part,
                      [&](size_t s) { return placeAt(later.places, s) != nullptr; });
    if (!part.handedOverAt) return part;  // went on alone to the end
    takeOver(part, later, *placeAt(later.places, *part.handedOverAt),
             2 * (run.pattern.groupCount + 1));
    return part;
}

FoundMatches searchInParts(const CompiledPattern& pattern, std::u16string_view subject,
                           const RunControl& control, std::span<const size_t> marks, bool global) {
    const RunShared run{pattern, subject, control, Clock::now() + control.budget()};
    return std::move(searchPart(run, 0, marks, global, false).found);
}

}  // namespace

FoundMatches findMatches(const CompiledPattern& pattern, std::u16string_view subject, bool global,
                         const RunControl& control) {
    return searchInParts(pattern, subject, control,
                         global ? partMarks(subject) : std::vector<size_t>(), global);
}

std::vector<size_t> partMarks(std::u16string_view subject) {
    const size_t threads = std::max(1u, std::thread::hardware_concurrency());
    const size_t parts = std::min(threads, subject.size() / unitsPerPart);
    std::vector<size_t> marks;
    for (size_t k = 1; k < parts; ++k) {
        size_t mark = subject.size() / parts * k;
        // At a character's start, as every search of one thread begins.
        if (isLowSurrogate(subject[mark]) && isHighSurrogate(subject[mark - 1])) ++mark;
        marks.push_back(mark);
    }
    return marks;
}

FoundMatches findMatchesInParts(const CompiledPattern& pattern, std::u16string_view subject,
                                const RunControl& control, std::span<const size_t> marks) {
    return searchInParts(pattern, subject, control, marks, true);
}
