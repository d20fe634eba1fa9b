// A response body as its Content-Encoding says it was sent, decoded here
// rather than by libcurl: libcurl's decoder lets a gzip stream that never
// reaches its end pass as a whole body. A body is whole or it is refused.
// Pure over bytes; no libcurl.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class ContentCoding { identity, gzip, deflate };

// The coding a Content-Encoding value names (every Content-Encoding header of
// the response, joined with commas): gzip or x-gzip, deflate, or none at all
// (empty, or only identity), in any letter case. Nothing for anything else,
// such as br, zstd or a chain of two codings, which the request never asks
// for; `fault` then says why.
std::optional<ContentCoding> codingOf(std::string_view contentEncoding, std::string& fault);

// Decodes one body, fed in the pieces it arrives in. A stream with a bad
// header or bad data, a wrong checksum or length, bytes after its end, or no
// end at all (finish) is refused, and fault() says how (English).
class BodyDecoder {
public:
    // Where decoded bytes go, a piece at a time; false stops the decoding.
    using Output = std::function<bool(std::string_view)>;

    explicit BodyDecoder(ContentCoding coding);
    BodyDecoder(const BodyDecoder&) = delete;
    BodyDecoder& operator=(const BodyDecoder&) = delete;

    // Decodes `bytes` into `out`, in pieces no larger than its buffer, so a
    // small stream that inflates hugely is stopped as soon as `out` says.
    // False when the stream is refused or `out` stopped it.
    bool feed(std::string_view bytes, const Output& out);

    // After the body's last byte: false, with fault(), when a stream was
    // begun and did not reach its end. An empty body is whole in any coding.
    bool finish();

    const std::string& fault() const { return fault_; }

private:
    struct StreamDeleter {
        void operator()(z_stream* stream) const noexcept;
    };
    using Stream = std::unique_ptr<z_stream, StreamDeleter>;

    bool start(std::string_view firstBytes);
    bool inflateInto(std::string_view bytes, const Output& out);
    bool refuse(std::string why);

    ContentCoding coding_;
    Stream stream_;
    std::string pending_;  // deflate's first byte, until the second tells its wrapping
    std::string buffer_;   // the decoded piece handed to the output
    bool began_ = false;
    bool ended_ = false;
    std::string fault_;
};
