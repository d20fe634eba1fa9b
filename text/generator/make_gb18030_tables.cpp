// Writes the GB18030 lookup tables (text/gb18030_tables.h) as a C++ source of
// constant data, asking the C library's converter for every entry, so that the
// program's conversions say what iconv says without building anything at run
// time. Run by the build:
//
//   make_gb18030_tables OUTPUT.cpp
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/gb18030.h"
#include "text/gb18030_tables.h"
#include "text/unicode.h"

namespace {

// Converts `input`, made of equal-width items of `itemBytes` bytes, and hands
// each item's output to `take(itemIndex, output)`; an item iconv refuses gets
// nothing. Long runs per call, since one call per item is slow in iconv.
template <typename Take>
bool convertItems(const char* toCode, const char* fromCode, const std::string& input,
                  size_t itemBytes, size_t outBytesPerItem, Take take,
                  size_t (*outputLength)(const char* out, size_t left)) {
    IconvHandle cd = openIconv(toCode, fromCode);
    if (!cd) return false;
    std::vector<char> output(input.size() / itemBytes * outBytesPerItem + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
        const size_t firstItem = (input.size() - inLeft) / itemBytes;
        char* out = output.data();
        size_t outLeft = output.size();
        const size_t result = iconv(cd.get(), &in, &inLeft, &out, &outLeft);
        const size_t doneItems = (input.size() - inLeft) / itemBytes - firstItem;
        const char* read = output.data();
        for (size_t k = 0; k < doneItems; ++k) {
            const size_t length = outputLength(read, static_cast<size_t>(out - read));
            take(firstItem + k, std::string_view(read, length));
            read += length;
        }
        if (result == static_cast<size_t>(-1)) {
            if (errno != EILSEQ && errno != EINVAL) return false;
            // The refused item stays undefined; go on with the next one.
            const size_t next = ((input.size() - inLeft) / itemBytes + 1) * itemBytes;
            in = const_cast<char*>(input.data()) + next;
            inLeft = input.size() - next;
        }
    }
    return true;
}

size_t gbLength(const char* out, size_t left) {
    return gb18030CharLength(reinterpret_cast<const unsigned char*>(out), left);
}

size_t utf16Length(const char* out, size_t left) {
    const auto first = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                             static_cast<unsigned char>(out[1]) << 8);
    return (left >= 4 && isHighSurrogate(first)) ? 4 : 2;
}

char32_t codePointOf(std::string_view utf16le) {
    std::u16string units;
    for (size_t i = 0; i + 1 < utf16le.size(); i += 2) {
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(utf16le[i]) |
                                              static_cast<unsigned char>(utf16le[i + 1]) << 8));
    }
    size_t pos = 0;
    return readCodePoint(units, pos);
}

bool fillEncode(Gb18030Tables& tables) {
    std::string input;
    std::vector<char16_t> units;
    for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
        if (isSurrogate(u)) continue;
        units.push_back(static_cast<char16_t>(u));
        input.push_back(static_cast<char>(u & 0xFF));
        input.push_back(static_cast<char>(u >> 8));
    }
    return convertItems(
        "GB18030", "UTF-16LE", input, 2, 4,
        [&](size_t item, std::string_view bytes) {
            uint32_t packed = 0;
            for (size_t i = 0; i < bytes.size(); ++i) {
                packed |= uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
            }
            tables.encode[units[item]] = packed;
        },
        gbLength);
}

bool fillTwoByte(Gb18030Tables& tables) {
    std::string input;
    std::vector<size_t> indexes;
    for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1) {
        for (unsigned b2 = 0x40; b2 <= 0xFE; ++b2) {
            if (b2 == 0x7F) continue;
            indexes.push_back(twoByteIndex(b1, b2));
            input.push_back(static_cast<char>(b1));
            input.push_back(static_cast<char>(b2));
        }
    }
    return convertItems(
        "UTF-16LE", "GB18030", input, 2, 4,
        [&](size_t item, std::string_view utf16) {
            tables.twoByte[indexes[item]] = codePointOf(utf16);
        },
        utf16Length);
}

bool fillFourByteBmp(Gb18030Tables& tables) {
    std::string input;
    for (unsigned b1 = 0x81; b1 <= 0x84; ++b1)
        for (unsigned b2 = 0x30; b2 <= 0x39; ++b2)
            for (unsigned b3 = 0x81; b3 <= 0xFE; ++b3)
                for (unsigned b4 = 0x30; b4 <= 0x39; ++b4) {
                    for (unsigned b : {b1, b2, b3, b4}) input.push_back(static_cast<char>(b));
                }
    // The loops run in index order, so item k is table entry k.
    return convertItems(
        "UTF-16LE", "GB18030", input, 4, 4,
        [&](size_t item, std::string_view utf16) {
            const char32_t cp = codePointOf(utf16);
            if (cp <= 0xFFFF) tables.fourByteBmp[item] = static_cast<char16_t>(cp);
        },
        utf16Length);
}

struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// One table as a braced list of hex literals, sixteen a line: g++ reads plain
// integer literals far faster than constexpr code that would build the table.
template <typename Table>
void writeTable(std::FILE* out, const char* name, const Table& table) {
    std::fprintf(out, "    // %s\n    {{", name);
    for (size_t i = 0; i < table.size(); ++i) {
        if (i % 16 == 0) std::fputs("\n        ", out);
        std::fprintf(out, "0x%lx,", static_cast<unsigned long>(table[i]));
    }
    std::fputs("\n    }},\n", out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    auto tables = std::make_unique<Gb18030Tables>();
    if (!fillEncode(*tables) || !fillTwoByte(*tables) || !fillFourByteBmp(*tables)) {
        std::fprintf(stderr, "%s: iconv cannot convert between GB18030 and UTF-16LE\n", argv[0]);
        return 1;
    }
    const std::string temporary = std::string(argv[1]) + ".part";
    {
        const File out(std::fopen(temporary.c_str(), "w"));
        if (!out) {
            std::perror(temporary.c_str());
            return 1;
        }
        std::fputs(
            "// Generated by text/generator/make_gb18030_tables.cpp from glibc's iconv.\n"
            "#include \"text/gb18030_tables.h\"\n\n"
            "const Gb18030Tables gb18030Tables = {\n",
            out.get());
        writeTable(out.get(), "encode", tables->encode);
        writeTable(out.get(), "twoByte", tables->twoByte);
        writeTable(out.get(), "fourByteBmp", tables->fourByteBmp);
        std::fputs("};\n", out.get());
        if (std::fflush(out.get()) != 0 || std::ferror(out.get())) {
            std::perror(temporary.c_str());
            return 1;
        }
    }
    // Written in full or not at all, so a failed run leaves no half table behind.
    if (std::rename(temporary.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
