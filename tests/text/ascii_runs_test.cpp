// The ASCII-run helpers at the edges of their steps (16 units, and 8 for the
// zero search). The same tables run against the SSE2 code and, in the build
// ./test.sh makes with VANTREL_PORTABLE_TEXT, against the portable code.
#include "text/ascii_runs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Lengths, start positions and stop positions on both sides of every step
// boundary up to three steps.
constexpr size_t edges[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 47, 48, 49};

// Where a run starts and where the first unit that ends it sits; a stop at or
// past the length means the text holds none.
struct Case {
    size_t length;
    size_t start;
    size_t stop;

    // Where a run from `start` ends: a stop before the start is behind it.
    size_t expectedEnd() const { return stop >= start && stop < length ? stop : length; }

    std::string describe() const {
        return "length " + std::to_string(length) + ", start " + std::to_string(start) + ", stop " +
               std::to_string(stop);
    }
};

std::vector<Case> runCases() {
    std::vector<Case> cases;
    for (size_t length : edges)
        for (size_t start : edges) {
            if (start > length) continue;
            for (size_t stop : edges)
                if (stop <= length) cases.push_back({length, start, stop});
        }
    return cases;
}

// Units that end a run, each also with its low byte alone looking like ASCII
// or like a zero, so a test of one byte of a unit is caught.
constexpr char16_t nonAsciiUnits[] = {0x0080, 0x00FF, 0x0100, 0x017F, 0x2000,
                                      0x4E2D, 0x7F00, 0x8000, 0xFF7F, 0xFFFF};
constexpr unsigned char nonAsciiBytes[] = {0x80, 0xA0, 0xC3, 0xE4, 0xFF};

// ASCII filling every value from 0x00 to 0x7F, zero included.
char asciiAt(size_t k) {
    return static_cast<char>((k * 37 + 11) % 0x80);
}

// Where the case puts units that end a run: at the stop, and when the stop is
// not behind the start again every few places after it, so a search that
// finds the last such unit of a step rather than the first is caught.
std::vector<size_t> stopsOf(const Case& c) {
    if (c.stop < c.start) return {c.stop};
    std::vector<size_t> stops;
    for (size_t k = c.stop; k < c.length; k += 5) stops.push_back(k);
    return stops;
}

// The case's text: ASCII with `stopper` at its stops. The vector is exactly as
// long as the text, so an address sanitizer sees any read past it.
template <typename Unit>
std::vector<Unit> textOf(const Case& c, Unit stopper) {
    std::vector<Unit> text(c.length);
    for (size_t k = 0; k < c.length; ++k) text[k] = static_cast<Unit>(asciiAt(k));
    for (size_t k : stopsOf(c)) text[k] = stopper;
    return text;
}

TEST(AsciiRuns, RunEndIsTheFirstByteAbove7F) {
    for (const unsigned char stopper : nonAsciiBytes)
        for (const Case& c : runCases()) {
            const std::vector<unsigned char> bytes = textOf(c, stopper);
            ASSERT_EQ(asciiRunEnd(bytes.data(), c.start, c.length), c.expectedEnd())
                << c.describe() << ", stopper " << int{stopper};
        }
}

// Writing starts at `out` and moves it past the run; nothing after is touched.
TEST(AsciiRuns, WidenCopiesTheRunAndWritesNothingBeyondIt) {
    constexpr char16_t untouched = 0xBEEF;
    for (const unsigned char stopper : nonAsciiBytes)
        for (const Case& c : runCases()) {
            const std::vector<unsigned char> bytes = textOf(c, stopper);
            std::vector<char16_t> written(c.length + 16, untouched);
            char16_t* out = written.data();
            const size_t end = widenAsciiRun(bytes.data(), c.start, c.length, out);
            ASSERT_EQ(end, c.expectedEnd()) << c.describe();
            const size_t count = end - c.start;
            ASSERT_EQ(out, written.data() + count) << c.describe();
            for (size_t k = 0; k < count; ++k)
                ASSERT_EQ(written[k], bytes[c.start + k]) << c.describe() << ", unit " << k;
            for (size_t k = count; k < written.size(); ++k)
                ASSERT_EQ(written[k], untouched) << c.describe() << ", unit " << k;
        }
}

TEST(AsciiRuns, NarrowCopiesTheRunAndWritesNothingBeyondIt) {
    constexpr char untouched = '\xAA';
    for (const char16_t stopper : nonAsciiUnits)
        for (const Case& c : runCases()) {
            const std::vector<char16_t> units = textOf(c, stopper);
            std::string written(c.length + 16, untouched);
            char* out = written.data();
            const size_t end = narrowAsciiRun(units.data(), c.start, c.length, out);
            ASSERT_EQ(end, c.expectedEnd()) << c.describe() << ", stopper " << int{stopper};
            const size_t count = end - c.start;
            ASSERT_EQ(out, written.data() + count) << c.describe();
            for (size_t k = 0; k < count; ++k)
                ASSERT_EQ(written[k], static_cast<char>(units[c.start + k]))
                    << c.describe() << ", byte " << k;
            for (size_t k = count; k < written.size(); ++k)
                ASSERT_EQ(written[k], untouched) << c.describe() << ", byte " << k;
        }
}

// Non-zero units whose bytes are partly zero, or that are zero once their top
// bit is dropped, between the zeros.
constexpr char16_t nonZeroUnits[] = {0x0100, 0xFF00, 0x0001, 0x8000, 0x00FF, 0xFFFF, 0x0041};

TEST(AsciiRuns, ZeroUnitIsTheFirstZeroAmongUnitsWithZeroBytes) {
    for (size_t length : edges)
        for (size_t zeroAt : edges) {
            if (zeroAt > length) continue;
            std::vector<char16_t> units(length);
            for (size_t k = 0; k < length; ++k)
                units[k] = nonZeroUnits[k % std::size(nonZeroUnits)];
            for (size_t k = zeroAt; k < length; k += 3) units[k] = 0;
            ASSERT_EQ(findZeroUnit(units.data(), length), zeroAt)
                << "length " << length << ", zero at " << zeroAt;
        }
}

// The portable code's zero test, on every value in every lane of a word, the
// other lanes holding non-zero units: it is exact, so no step is cut short and
// none passes a zero. Tested in every build, as it is plain arithmetic.
TEST(AsciiRuns, PortableZeroUnitTestFindsExactlyTheZeroLanes) {
    using ascii_runs_detail::hasZeroUnit;
    for (const char16_t filler : nonZeroUnits)
        for (int lane = 0; lane < 4; ++lane)
            for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
                std::uint64_t word = 0;
                for (int other = 0; other < 4; ++other)
                    word |= std::uint64_t{other == lane ? value : filler} << (16 * other);
                ASSERT_EQ(hasZeroUnit(word), value == 0)
                    << "lane " << lane << ", value " << value << ", filler " << int{filler};
            }
}

}  // namespace
