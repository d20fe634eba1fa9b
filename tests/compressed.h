// Bodies compressed with zlib, for the fixtures of compressed answers.
#pragma once

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <string_view>

// `text` compressed by zlib: windowBits 31 (16 + 15) writes the gzip format
// (RFC 1952), 15 the zlib wrapper, -15 raw deflate data.
inline std::string compressed(std::string_view text, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

// `text` in the gzip format.
inline std::string gzipped(std::string_view text) {
    return compressed(text, 31);
}
