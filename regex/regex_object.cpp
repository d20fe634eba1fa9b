#include "regex/regex_object.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "regex/match_loop.h"
#include "regex/pattern_translator.h"
#include "text/ascii.h"
#include "text/codepage.h"
#include "text/gb18030_offsets.h"

// The result of one run: the searched text and where each match and group
// lies. Never changed after the run, so copies of a RegexObject share it.

struct MatchSpan {
    size_t start = 0;  // UTF-16 offsets in the subject
    size_t end = 0;
};

struct MatchSet {
    MatchSet(std::optional<std::string> searched, std::u16string decoded, uint32_t groups,
             FoundMatches found);

    std::u16string subject;  // the searched text's UTF-16 form, in which the offsets count
    uint32_t groupCount = 0;
    std::vector<size_t> offsets;  // see FoundMatches
    bool timedOut = false;
    size_t skippedStarts = 0;

    size_t matchCount() const { return offsets.size() / (2 * (groupCount + 1)); }

    // Group `group` (0: the whole match) of match `match` (0-based); nothing
    // when that group took no part. Both must be in range.
    std::optional<MatchSpan> span(size_t match, size_t group) const;

    // The byte offset in `text` of the character at UTF-16 offset `unit`.
    size_t byteOffset(size_t unit) const;

private:
    // Built on the first position query only: the row scan never asks for one.
    mutable std::once_flag offsetMapBuilt_;
    // The searched program text; for a run given its units, made from them
    // along with the map.
    mutable std::optional<std::string> text_;
    mutable std::unique_ptr<const Gb18030OffsetMap> offsetMap_;
};

MatchSet::MatchSet(std::optional<std::string> searched, std::u16string decoded, uint32_t groups,
                   FoundMatches found)
    : subject(std::move(decoded)),
      groupCount(groups),
      offsets(std::move(found.offsets)),
      timedOut(found.timedOut),
      skippedStarts(found.skippedStarts),
      text_(std::move(searched)) {}

std::optional<MatchSpan> MatchSet::span(size_t match, size_t group) const {
    const size_t at = (match * (groupCount + 1) + group) * 2;
    if (offsets[at] == PCRE2_UNSET) return std::nullopt;
    return MatchSpan{offsets[at], offsets[at + 1]};
}

size_t MatchSet::byteOffset(size_t unit) const {
    std::call_once(offsetMapBuilt_, [this] {
        if (!text_) text_ = wideToMultiByte(subject);
        offsetMap_ = std::make_unique<Gb18030OffsetMap>(*text_, subject);
    });
    return offsetMap_->byteOffset(unit);
}

namespace {

// ---- Replacement, read the way ECMAScript's String.prototype.replace reads it

// The digits at pos that name a group, into `group`: two when they make a
// number from 1 to groupCount, otherwise one when it does. Returns how many
// digits were taken, 0 for none.
size_t groupDigits(std::u16string_view text, size_t pos, uint32_t groupCount, uint32_t& group) {
    if (pos >= text.size() || !isAsciiDigit(text[pos])) return 0;
    const uint32_t first = text[pos] - u'0';
    if (pos + 1 < text.size() && isAsciiDigit(text[pos + 1])) {
        const uint32_t both = first * 10 + (text[pos + 1] - u'0');
        if (both >= 1 && both <= groupCount) {
            group = both;
            return 2;
        }
    }
    if (first >= 1 && first <= groupCount) {
        group = first;
        return 1;
    }
    return 0;
}

class Expander {
public:
    Expander(const MatchSet& matches, std::u16string_view replacement, std::u16string& out)
        : set_(matches), subject_(matches.subject), replacement_(replacement), out_(out) {}

    void expand(size_t match) {
        match_ = match;
        whole_ = *set_.span(match, 0);
        for (size_t i = 0; i < replacement_.size(); ++i) {
            if (replacement_[i] == u'$') {
                i += dollar(i + 1);
            } else {
                out_ += replacement_[i];
            }
        }
    }

private:
    // Appends what the "$" before `pos` stands for; returns the units it took
    // after the "$".
    size_t dollar(size_t pos) {
        const char16_t next = pos < replacement_.size() ? replacement_[pos] : u'\0';
        switch (next) {
            case u'$':
                out_ += u'$';
                return 1;
            case u'&':
                out_ += subject_.substr(whole_.start, whole_.end - whole_.start);
                return 1;
            case u'`':
                out_ += subject_.substr(0, whole_.start);
                return 1;
            case u'\'':
                out_ += subject_.substr(whole_.end);
                return 1;
            default:
                break;
        }
        uint32_t group = 0;
        const size_t taken = groupDigits(replacement_, pos, set_.groupCount, group);
        if (taken == 0) {
            out_ += u'$';
        } else if (const std::optional<MatchSpan> g = set_.span(match_, group)) {
            out_ += subject_.substr(g->start, g->end - g->start);
        }
        return taken;
    }

    const MatchSet& set_;
    std::u16string_view subject_;
    std::u16string_view replacement_;
    std::u16string& out_;
    size_t match_ = 0;
    MatchSpan whole_;
};

// The subject with each match of `matches` replaced by `replacement`, in which
// $1..$99 is a group (empty when it took no part), $& the match, $` the text
// before it, $' the text after it and $$ one "$". A $ that names no group
// stays as it is: $3 with two groups, $0.
std::u16string replaceMatches(const MatchSet& matches, std::u16string_view replacement) {
    const std::u16string_view subject = matches.subject;
    std::u16string out;
    out.reserve(subject.size());
    Expander expander(matches, replacement, out);
    size_t copied = 0;
    for (size_t m = 0; m < matches.matchCount(); ++m) {
        const MatchSpan whole = *matches.span(m, 0);
        out += subject.substr(copied, whole.start - copied);
        expander.expand(m);
        copied = whole.end;
    }
    out += subject.substr(copied);
    return out;
}

// ---- Failures

// The byte offset in the caller's pattern of the character at `unit` in
// `units`, the decoding of `patternText`, which is `given` with its quote
// tokens expanded when `expanded`.
size_t offsetInGivenPattern(size_t unit, std::u16string_view units, std::string_view patternText,
                            std::string_view given, bool expanded) {
    const size_t byte = Gb18030OffsetMap(patternText, units).byteOffset(unit);
    return expanded ? offsetBeforeQuoteExpansion(given, byte) : byte;
}

// ---- Queries

constexpr int32_t noPosition = -1;

void writeNoPosition(int32_t* out) {
    if (out != nullptr) *out = noPosition;
}

std::u16string_view spanUnits(const MatchSet& set, const MatchSpan& span) {
    return std::u16string_view(set.subject).substr(span.start, span.end - span.start);
}

// The span's text and, when asked for, its byte offset.
std::string spanText(const MatchSet& set, const MatchSpan& span, int32_t* startPosition) {
    if (startPosition != nullptr) {
        *startPosition = static_cast<int32_t>(
            std::min<size_t>(set.byteOffset(span.start), std::numeric_limits<int32_t>::max()));
    }
    return wideToMultiByte(spanUnits(set, span));
}

// Where group `groupIndex` of match `matchIndex` (both 1-based) lies; none when
// the indexes name no match or group, or the group took no part.
std::optional<MatchSpan> groupSpan(const MatchSet* set, int32_t matchIndex, int32_t groupIndex) {
    if (set == nullptr || matchIndex < 1 || size_t(matchIndex) > set->matchCount() ||
        groupIndex < 1 || size_t(groupIndex) > set->groupCount)
        return std::nullopt;
    return set->span(static_cast<size_t>(matchIndex - 1), static_cast<size_t>(groupIndex));
}

}  // namespace

RegexObject::RegexObject() : memory_(std::make_shared<RegexMemory>()) {}
RegexObject::RegexObject(const RegexObject&) = default;
RegexObject& RegexObject::operator=(const RegexObject&) = default;
RegexObject::~RegexObject() = default;

bool RegexObject::create(std::string_view pattern, std::string subject, bool caseSensitive,
                         bool multiLine, bool globalSearch, bool expandQuoteToken) {
    subject.resize(textBytes(subject).size());
    std::u16string units = multiByteToWide(subject, CodePage::Gb18030);
    return run(pattern, std::move(subject), std::move(units),
               {caseSensitive, multiLine, globalSearch, expandQuoteToken});
}

bool RegexObject::create(std::string_view pattern, SubjectUnits subject, bool caseSensitive,
                         bool multiLine, bool globalSearch, bool expandQuoteToken) {
    return run(pattern, std::nullopt, std::move(subject.units),
               {caseSensitive, multiLine, globalSearch, expandQuoteToken});
}

bool RegexObject::run(std::string_view pattern, std::optional<std::string> subject,
                      std::u16string units, const RunOptions& options) {
    regExp_.reset();
    matches_.reset();
    failure_ = {};
    const std::string_view patternBytes = textBytes(pattern);
    patternText_ =
        options.expandQuoteToken ? expandQuoteTokens(patternBytes) : std::string(patternBytes);
    const std::u16string patternUnits = multiByteToWide(patternText_, CodePage::Gb18030);
    PatternCompilation compiled = compilePattern(
        patternUnits, PatternOptions{options.caseSensitive, options.multiLine}, memory_);
    if (!compiled.pattern) {
        failure_ = std::move(compiled.failure);
        if (failure_.offset) {
            failure_.offset = offsetInGivenPattern(*failure_.offset, patternUnits, patternText_,
                                                   patternBytes, options.expandQuoteToken);
        }
        return false;
    }
    FoundMatches found = findMatches(*compiled.pattern, units, options.globalSearch, control_);
    if (found.failure.kind != RegexFailureKind::none) {
        failure_ = std::move(found.failure);
        return false;
    }
    regExp_ = std::move(compiled.pattern);
    matches_ = std::make_shared<const MatchSet>(std::move(subject), std::move(units),
                                                regExp_->groupCount, std::move(found));
    return true;
}

std::string RegexObject::patternText() const {
    return patternText_;
}

const RegexFailure& RegexObject::failure() const {
    return failure_;
}

std::string RegexObject::replace(std::string_view replacement) const {
    if (!matches_) return {};
    return wideToMultiByte(
        replaceMatches(*matches_, multiByteToWide(replacement, CodePage::Gb18030)));
}

int32_t RegexObject::matchCount() const {
    return matches_ ? static_cast<int32_t>(matches_->matchCount()) : 0;
}

int32_t RegexObject::subMatchCount() const {
    return matchCount() > 0 ? static_cast<int32_t>(matches_->groupCount) : 0;
}

bool RegexObject::timedOut() const {
    return matches_ && matches_->timedOut;
}

int32_t RegexObject::skippedStarts() const {
    if (!matches_) return 0;
    return static_cast<int32_t>(
        std::min<size_t>(matches_->skippedStarts, std::numeric_limits<int32_t>::max()));
}

std::string RegexObject::matchText(int32_t index, int32_t* startPosition) const {
    if (index < 1 || index > matchCount()) {
        writeNoPosition(startPosition);
        return {};
    }
    const MatchSet& set = *matches_;
    return spanText(set, *set.span(static_cast<size_t>(index - 1), 0), startPosition);
}

std::string RegexObject::subMatchText(int32_t matchIndex, int32_t groupIndex,
                                      int32_t* startPosition) const {
    const std::optional<MatchSpan> group = groupSpan(matches_.get(), matchIndex, groupIndex);
    if (!group) {
        writeNoPosition(startPosition);
        return {};
    }
    return spanText(*matches_, *group, startPosition);
}

void RegexObject::appendSubMatchText(int32_t matchIndex, int32_t groupIndex,
                                     std::string& out) const {
    const std::optional<MatchSpan> group = groupSpan(matches_.get(), matchIndex, groupIndex);
    if (group) appendWideAsMultiByte(spanUnits(*matches_, *group), out);
}

std::chrono::milliseconds RegexObject::runTimeBudget() const {
    return control_.budget();
}

void RegexObject::setRunTimeBudget(std::chrono::milliseconds budget) {
    control_.setBudget(budget);
}

void RegexObject::cancelRuns() {
    control_.cancel();
}

void RegexObject::allowRuns() {
    control_.allow();
}

std::size_t RegexObject::allocationCount() const {
    return memory_->allocationCount();
}

void RegexObject::failAllocationAfter(std::optional<std::size_t> count) {
    memory_->failAllocationAfter(count);
}
