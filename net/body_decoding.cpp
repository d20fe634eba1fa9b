/*
 * Decodes a response body by its Content-Encoding. codingOf reads the header into one coding or a
 * fault message, then a BodyDecoder takes the body piece by piece through feed and is closed with
 * finish. Compressed bytes go through zlib inflate into a 16 KiB buffer, and each filled piece
 * goes to the caller's Output. A refusal is kept in fault_, after which feed and finish return
 * false at once.
 */
#include "net/body_decoding.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "text/ascii.h"

namespace {

// The most decoded bytes handed on at once.
constexpr std::size_t pieceBytes = 16 * 1024;

// A header value as a message may quote it: printable ASCII only, and short.
std::string quoted(std::string_view value) {
    constexpr std::size_t most = 64;
    std::string text = "\"";
    // Each byte outside space..'~' becomes '?', and past 64 bytes the value is cut and "..."
    // added, so a long or binary header cannot flood a message.
    for (const char c : value.substr(0, most)) text += c >= ' ' && c <= '~' ? c : '?';
    if (value.size() > most) text += "...";
    return text + "\"";
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

const char* codingName(ContentCoding coding) {
    return coding == ContentCoding::gzip ? "gzip" : "deflate";
}

// A zlib wrapper (RFC 1950) begins with a header whose two bytes, read as one
// number, divide by 31; raw deflate data, which libcurl also takes for
// "deflate", has no such header.
bool startsZlibWrapper(std::string_view bytes) {
    // Reads two bytes, so the caller must hold at least two, which feed waits for. The common
    // header 0x78 0x9C passes: method 8, window field 7, and 0x789C = 30876 = 31 × 996.
    const auto cmf = static_cast<unsigned char>(bytes[0]);
    const auto flg = static_cast<unsigned char>(bytes[1]);
    return (cmf & 0x0f) == Z_DEFLATED && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

}  // namespace

std::optional<ContentCoding> codingOf(std::string_view contentEncoding, std::string& fault) {
    std::vector<std::string> codings;
    std::string_view rest = contentEncoding;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string coding = asciiLowered(trimmed(rest.substr(0, comma)));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // Empty items and identity drop out, so "gzip, identity" is plain gzip and ", " is
        // identity; "gzip, gzip" stays two codings and is refused as a chain.
        if (!coding.empty() && coding != "identity") codings.push_back(coding);
    }
    if (codings.empty()) return ContentCoding::identity;
    if (codings.size() == 1 && (codings[0] == "gzip" || codings[0] == "x-gzip"))
        return ContentCoding::gzip;
    if (codings.size() == 1 && codings[0] == "deflate") return ContentCoding::deflate;
    fault = "Content-Encoding " + quoted(contentEncoding) +
            (codings.size() == 1 ? " is not one the request asked for"
                                 : " is a chain of codings the request did not ask for");
    return std::nullopt;
}

void BodyDecoder::StreamDeleter::operator()(z_stream* stream) const noexcept {
    inflateEnd(stream);
    delete stream;
}

BodyDecoder::BodyDecoder(ContentCoding coding) : coding_(coding) {
    if (coding_ != ContentCoding::identity) buffer_.resize(pieceBytes);
}

bool BodyDecoder::feed(std::string_view bytes, const Output& out) {
    if (!fault_.empty()) return false;
    // An empty piece leaves began_ unset, so a body with no bytes passes finish even when it
    // claims a compressed coding.
    if (bytes.empty()) return true;
    began_ = true;
    if (coding_ == ContentCoding::identity) return out(bytes);
    if (ended_) return refuse(std::string(codingName(coding_)) + " stream has bytes after its end");
    if (stream_) return inflateInto(bytes, out);
    pending_.append(bytes);
    // Deflate waits for two bytes to tell a zlib wrapper from raw data; gzip starts at its first
    // byte.
    if (coding_ == ContentCoding::deflate && pending_.size() < 2) return true;
    const std::string first = std::move(pending_);
    pending_.clear();
    return start(first) && inflateInto(first, out);
}

bool BodyDecoder::finish() {
    if (!fault_.empty()) return false;
    if (coding_ == ContentCoding::identity || !began_ || ended_) return true;
    return refuse(std::string(codingName(coding_)) + " stream cut before its end");
}

bool BodyDecoder::start(std::string_view firstBytes) {
    int windowBits = MAX_WBITS;
    // Adding 16 makes zlib accept only a gzip wrapper; the negative value below reads raw deflate
    // with no wrapper.
    if (coding_ == ContentCoding::gzip) windowBits += 16;  // the gzip wrapper only
    if (coding_ == ContentCoding::deflate && !startsZlibWrapper(firstBytes))
        windowBits = -MAX_WBITS;
    stream_.reset(new z_stream{});
    if (inflateInit2(stream_.get(), windowBits) == Z_OK) return true;
    // No stream is kept, and the recorded fault makes every later feed return false.
    stream_.reset();
    return refuse("out of memory for the decoder");
}

bool BodyDecoder::inflateInto(std::string_view bytes, const Output& out) {
    z_stream& stream = *stream_;
    while (!bytes.empty()) {
        // avail_in is a uInt, so input beyond UINT_MAX is handed to inflate in slices.
        const std::size_t taken = std::min<std::size_t>(bytes.size(), UINT_MAX);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(taken);
        bytes.remove_prefix(taken);
        for (;;) {
            stream.next_out = reinterpret_cast<Bytef*>(buffer_.data());
            stream.avail_out = static_cast<uInt>(buffer_.size());
            const int code = inflate(&stream, Z_NO_FLUSH);
            const std::size_t produced = buffer_.size() - stream.avail_out;
            // A false from out ends the feed with false but records no fault.
            if (produced > 0 && !out(std::string_view(buffer_.data(), produced))) return false;
            if (code == Z_STREAM_END) {
                ended_ = true;
                // Bytes after the end, in this slice or in slices still to come, are refused;
                // ended_ also makes any later feed refuse them.
                if (stream.avail_in != 0 || !bytes.empty())
                    return refuse(std::string(codingName(coding_)) +
                                  " stream has bytes after its end");
                return true;
            }
            if (code != Z_OK && code != Z_BUF_ERROR)
                return refuse(std::string(codingName(coding_)) + " stream is corrupt (" +
                              (stream.msg ? stream.msg : zError(code)) + ")");
            // Input used up with room left in the buffer means inflate needs more bytes; a full
            // buffer may mean more output is waiting, so the loop runs again.
            if (stream.avail_in == 0 && stream.avail_out != 0) break;
        }
    }
    return true;
}

bool BodyDecoder::refuse(std::string why) {
    fault_ = std::move(why);
    return false;
}
