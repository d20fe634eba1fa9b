#include "net/transfer_watch.h"

#include <string_view>

namespace {

void keepUntilZero(BodySink& sink, std::string_view bytes) {
    if (sink.cut) return;
    const std::size_t zero = bytes.find('\0');
    sink.cut = zero != std::string_view::npos;
    sink.text.append(bytes.substr(0, zero));
}

// Takes a piece of the decoded body; false at the size bound.
bool keepDecoded(BodySink& sink, std::string_view bytes) {
    if (bytes.size() > sink.maxBytes - sink.received) {
        sink.tooLarge = true;
        return false;
    }
    sink.received += bytes.size();
    sink.progress.store(sink.received, std::memory_order_relaxed);
    keepUntilZero(sink, bytes);
    return true;
}

bool decodeInto(BodySink& sink, std::string_view bytes) {
    if (!sink.decoder) {
        const std::optional<ContentCoding> coding =
            codingOf(sink.head.contentEncoding, sink.corrupt);
        if (!coding) return false;
        sink.decoder.emplace(*coding);
    }
    if (sink.decoder->feed(bytes,
                           [&sink](std::string_view piece) { return keepDecoded(sink, piece); }))
        return true;
    sink.corrupt = sink.decoder->fault();
    return false;
}

}  // namespace

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* userData) {
    auto& sink = *static_cast<BodySink*>(userData);
    const std::size_t bytes = size * count;  // size is always 1 for body data
    // A redirect's body is not the page, nor what the request hands on.
    if (sink.head.redirects()) return bytes;
    try {
        if (!decodeInto(sink, std::string_view(data, bytes))) return CURL_WRITEFUNC_ERROR;
    } catch (...) {
        // No exception may cross libcurl's C frames; ending the transfer
        // gives the empty text every failure gives.
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

bool finishBody(BodySink& sink) {
    if (!sink.decoder || sink.decoder->finish()) return true;
    sink.corrupt = sink.decoder->fault();
    return false;
}

int checkStall(void* userData, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& watch = *static_cast<StallWatch*>(userData);
    const auto now = std::chrono::steady_clock::now();
    const curl_off_t bytes = downloaded + uploaded;
    if (bytes != watch.lastBytes) {
        watch.lastBytes = bytes;
        watch.lastMove = now;
        return 0;
    }
    watch.stalled = now - watch.lastMove > watch.limit;
    return watch.stalled ? 1 : 0;
}
