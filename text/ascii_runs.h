// Copying runs of ASCII between byte and UTF-16 text, 16 characters a step.
// Result pages are mostly markup, so most of every conversion happens here.
//
// With SSE2 (every x86-64) a step is one vector test; elsewhere, or with
// VANTREL_PORTABLE_TEXT defined, a step tests two 64-bit words. Both take the
// same steps and stop at the same place.
#pragma once

#if defined(__SSE2__) && !defined(VANTREL_PORTABLE_TEXT)
#define VANTREL_ASCII_RUNS_SSE2 1
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ascii_runs_detail {

// Eight bytes from p at any alignment.
inline std::uint64_t loadWord(const void* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The top bit of each byte: clear in every ASCII byte.
constexpr std::uint64_t byteHighBits = 0x8080808080808080u;
// The top nine bits of each 16-bit unit: clear in every ASCII unit. A unit is a
// lane of the word in either byte order, so the masks hold on any machine.
constexpr std::uint64_t unitHighBits = 0xFF80FF80FF80FF80u;
constexpr std::uint64_t unitLowBits = 0x0001000100010001u;
constexpr std::uint64_t unitTopBits = 0x8000800080008000u;

// Whether any 16-bit unit of the word is zero (no false hits: a borrow starts
// only at a zero unit).
inline bool hasZeroUnit(std::uint64_t word) {
    return ((word - unitLowBits) & ~word & unitTopBits) != 0;
}

}  // namespace ascii_runs_detail

// Where the ASCII run that starts at s[i] ends (the first byte >= 0x80, or n).
inline size_t asciiRunEnd(const unsigned char* s, size_t i, size_t n) {
    while (i + 16 <= n) {
#ifdef VANTREL_ASCII_RUNS_SSE2
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const int highBits = _mm_movemask_epi8(bytes);
        if (highBits != 0) return i + static_cast<size_t>(__builtin_ctz(highBits));
#else
        using namespace ascii_runs_detail;
        if (((loadWord(s + i) | loadWord(s + i + 8)) & byteHighBits) != 0) break;
#endif
        i += 16;
    }
    while (i < n && s[i] < 0x80) ++i;
    return i;
}

// Widens the ASCII run at s[i..n) into `out`; returns where the run ends.
inline size_t widenAsciiRun(const unsigned char* s, size_t i, size_t n, char16_t*& out) {
#ifdef VANTREL_ASCII_RUNS_SSE2
    const __m128i zero = _mm_setzero_si128();
#endif
    while (i + 16 <= n) {
#ifdef VANTREL_ASCII_RUNS_SSE2
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(bytes) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
#else
        using namespace ascii_runs_detail;
        if (((loadWord(s + i) | loadWord(s + i + 8)) & byteHighBits) != 0) break;
        for (size_t k = 0; k < 16; ++k) out[k] = s[i + k];
#endif
        out += 16;
        i += 16;
    }
    while (i < n && s[i] < 0x80) *out++ = s[i++];
    return i;
}

// Narrows the ASCII run at u[i..n) into `out`; returns where the run ends.
inline size_t narrowAsciiRun(const char16_t* u, size_t i, size_t n, char*& out) {
#ifdef VANTREL_ASCII_RUNS_SSE2
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
#endif
    while (i + 16 <= n) {
#ifdef VANTREL_ASCII_RUNS_SSE2
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i + 8));
        const __m128i highBits = _mm_and_si128(_mm_or_si128(a, b), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(highBits, zero)) != 0xFFFF) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
#else
        using namespace ascii_runs_detail;
        const std::uint64_t units =
            loadWord(u + i) | loadWord(u + i + 4) | loadWord(u + i + 8) | loadWord(u + i + 12);
        if ((units & unitHighBits) != 0) break;
        for (size_t k = 0; k < 16; ++k) out[k] = static_cast<char>(u[i + k]);
#endif
        out += 16;
        i += 16;
    }
    while (i < n && u[i] < 0x80) *out++ = static_cast<char>(u[i++]);
    return i;
}

// Index of the first zero unit in u[0..n), or n; eight units a step, since
// whole pages pass through here.
inline size_t findZeroUnit(const char16_t* u, size_t n) {
#ifdef VANTREL_ASCII_RUNS_SSE2
    const __m128i zero = _mm_setzero_si128();
#endif
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
#ifdef VANTREL_ASCII_RUNS_SSE2
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)) != 0) break;
#else
        using namespace ascii_runs_detail;
        if (hasZeroUnit(loadWord(u + i)) || hasZeroUnit(loadWord(u + i + 4))) break;
#endif
    }
    while (i < n && u[i] != 0) ++i;
    return i;
}
