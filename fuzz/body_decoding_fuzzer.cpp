// A response body as the site, or anyone on the way, sent it: decoded whole or
// refused, never a crash and never a short body that passes as whole.
#include <zlib.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "net/body_decoding.h"

namespace {

constexpr size_t maxInput = 64 * 1024;
// More decoded bytes than this stop the decoding, as the size bound does.
constexpr size_t maxDecoded = 1024 * 1024;

struct Decoded {
    bool whole = false;  // every piece taken and the stream ended properly
    std::string text;
};

// `body` decoded as `coding`, fed in pieces of `piece` bytes (at least one).
Decoded decode(ContentCoding coding, std::string_view body, size_t piece) {
    Decoded decoded;
    BodyDecoder decoder(coding);
    const BodyDecoder::Output keep = [&decoded](std::string_view bytes) {
        decoded.text += bytes;
        return decoded.text.size() <= maxDecoded;
    };
    for (size_t at = 0; at < body.size(); at += piece) {
        if (!decoder.feed(body.substr(at, piece), keep)) {
            FUZZ_CHECK(!decoder.fault().empty() || decoded.text.size() > maxDecoded);
            return decoded;
        }
    }
    decoded.whole = decoder.finish();
    FUZZ_CHECK(decoded.whole || !decoder.fault().empty());
    return decoded;
}

// `text` compressed by zlib: windowBits 31 writes gzip, 15 the zlib wrapper,
// -15 raw deflate data.
std::string compressed(std::string_view text, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    FUZZ_CHECK(deflate(&stream, Z_FINISH) == Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > maxInput) return 0;
    // The first byte picks the size of the pieces the body arrives in.
    const size_t piece = 1 + data[0] % 64 * 97;
    const std::string_view input = asBytes(data + 1, size - 1);

    // Any bytes: decoded or refused, in every coding.
    for (ContentCoding coding :
         {ContentCoding::identity, ContentCoding::gzip, ContentCoding::deflate}) {
        const Decoded decoded = decode(coding, input, piece);
        if (coding == ContentCoding::identity) FUZZ_CHECK(decoded.whole && decoded.text == input);
    }

    // A stream made whole comes back whole; cut anywhere before its end, it
    // is refused.
    const struct {
        ContentCoding coding;
        int windowBits;
    } streams[] = {
        {ContentCoding::gzip, 31}, {ContentCoding::deflate, 15}, {ContentCoding::deflate, -15}};
    for (const auto& stream : streams) {
        const std::string body = compressed(input, stream.windowBits);
        const Decoded decoded = decode(stream.coding, body, piece);
        FUZZ_CHECK(decoded.whole && decoded.text == input);
        const size_t cut = data[size - 1] % body.size();
        if (cut > 0) FUZZ_CHECK(!decode(stream.coding, body.substr(0, cut), piece).whole);
    }
    return 0;
}
