/*
 * Serves the hostile answers: the constructor fixes which bytes go out (the page's HTML, or its
 * gzip encoding, possibly cut to a quarter), addRoutes binds the search paths to answer(), and
 * answer() applies the chosen delivery. A silent answer blocks its server thread in keepSilent()
 * until release() sets released_ under mutex_ or silenceCap passes, so release() must run before
 * the server stops; the destructor calls it too. Every body that goes out uses a content provider
 * that declares body.size() as its length.
 */
#include "tests/hostile/hostile_site.h"

#include <algorithm>
#include <thread>

#include "tests/compressed.h"

namespace {

// Caps each write, so a large page goes out over many provider calls.
constexpr std::size_t pieceBytes = 64 * 1024;
// A silent answer gives up on its own after this, should a test never release it.
constexpr std::chrono::seconds silenceCap{30};

// Sends bytes [offset, offset + length) of `body` in pieces; false when the
// client has gone.
bool sendRange(const std::string& body, std::size_t offset, std::size_t length,
               httplib::DataSink& sink) {
    // Takes the smallest of the asked length, the cap and the rest of the body: for a 150 KiB body
    // at offset 128 KiB, 22 KiB are written.
    const std::size_t count = std::min({length, pieceBytes, body.size() - offset});
    return sink.write(body.data() + offset, count);
}

}  // namespace

HostileSite::HostileSite(Answer answer, const HostilePage* page)
    : answer_(std::move(answer)), page_(page), wire_(page ? &page->html : nullptr) {
    if (page_ && answer_.gzip) {
        gzipBody_ = gzipped(page_->html);
        // The Content-Length still declares the cut size as the whole body, so only gzip decoding
        // shows the stream is cut.
        if (answer_.gzipCut) gzipBody_.resize(gzipBody_.size() / 4);
        wire_ = &gzipBody_;
    }
}

HostileSite::~HostileSite() {
    release();
}

void HostileSite::release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    // Notifying after the lock is released spares a woken thread an immediate block on mutex_.
    releasedChanged_.notify_all();
}

void HostileSite::keepSilent() {
    std::unique_lock lock(mutex_);
    // The predicate also covers a release that came before the wait began.
    releasedChanged_.wait_for(lock, silenceCap, [this] { return released_; });
}

void HostileSite::addRoutes(httplib::Server& server) {
    // Captures this, so the site must outlive the server's use of these routes.
    const auto hostile = [this](const httplib::Request&, httplib::Response& response) {
        answer(response);
    };
    server.Get(R"(/s/[^/]+)", hostile);
    server.Get(R"(/s/[^/]+/2)", hostile);
    // goodPage() lives for the whole run, so the provider can hold a reference to its HTML.
    server.Get(R"(/s/[^/]+/1)", [](const httplib::Request&, httplib::Response& response) {
        const std::string& body = goodPage().html;
        response.set_content_provider(
            body.size(), "text/html; charset=utf-8",
            [&body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                return sendRange(body, offset, length, sink);
            });
    });
    server.Get("/loop", [this](const httplib::Request&, httplib::Response& response) {
        ++loopHops_;
        response.set_redirect("/loop");
    });
}

void HostileSite::answer(httplib::Response& response) {
    if (answer_.delivery == Delivery::Silent) {
        keepSilent();
        return;
    }
    // Every answer except Silent waits answerPause first, Redirect included.
    std::this_thread::sleep_for(answerPause);
    response.status = answer_.status;
    if (answer_.delivery == Delivery::Redirect) {
        response.set_redirect(answer_.location);
        return;
    }
    if (!wire_) throw std::logic_error("a hostile answer that sends a page needs one");
    if (answer_.gzip) response.set_header("Content-Encoding", "gzip");
    const std::string& body = *wire_;
    // A provider with a length: cpp-httplib sends these bytes as they are,
    // without compressing them on its own.
    switch (answer_.delivery) {
        case Delivery::Trickle: {
            // The +1 keeps piece above zero: a 1000-byte body gives pieces of 251 bytes, and the
            // last write has 247.
            const std::size_t piece = body.size() / tricklePieces + 1;
            response.set_content_provider(
                body.size(), "text/html; charset=utf-8",
                [&body, piece](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(tricklePause);
                    return sink.write(body.data() + offset, std::min(length, piece));
                });
            break;
        }
        case Delivery::CutShort: {
            // Of a 1000-byte body, 500 bytes go out while 1000 are declared.
            const std::size_t sent = body.size() / 2;
            response.set_content_provider(
                body.size(), "text/html; charset=utf-8",
                [&body, sent](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    // Declining the rest makes the server close the connection.
                    if (offset >= sent) return false;
                    // Clamps the write so that no byte at or past the half is sent.
                    return sendRange(body, offset, std::min(length, sent - offset), sink);
                });
            break;
        }
        default:
            response.set_content_provider(
                body.size(), "text/html; charset=utf-8",
                [&body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    return sendRange(body, offset, length, sink);
                });
    }
}
