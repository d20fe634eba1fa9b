// https against a local TLS server with a certificate the test makes: a page
// arrives when its authority is trusted, and an untrusted or mismatched
// certificate is told as such, never read past.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>

#include "http_server.h"
#include "net/fetch_url.h"
#include "net_test_support.h"
#include "test_certificate.h"

namespace {

HttpServer tlsServer(const TestCertificate& certificate) {
    return HttpServer(
        std::make_unique<httplib::SSLServer>(certificate.cert().c_str(), certificate.key().c_str()),
        "https", [](httplib::Server& s) {
            s.Get("/", [](const httplib::Request&, httplib::Response& r) {
                r.set_content("secure page", "text/html");
            });
        });
}

class TlsTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The connect bound covers the TLS handshake, and loading the system's
        // certificate store comes before it, both of which a loaded machine
        // running the sanitizer build can take longer than the lowered bounds for.
        RequestBounds bounds = requestBounds();
        bounds.connectTimeout = std::chrono::seconds(15);
        bounds.stallTimeout = std::chrono::seconds(15);
        bounds.totalTimeout = std::chrono::seconds(30);
        setRequestBounds(bounds);
    }

    void TearDown() override {
        setTrustedCaFile({});
        NetTest::TearDown();
    }

    TestCertificate certificate;
    HttpServer server = tlsServer(certificate);
};

TEST_F(TlsTest, PageArrivesWhenTheAuthorityIsTrusted) {
    setTrustedCaFile(certificate.cert());
    EXPECT_EQ(fetchUrl(server.url("/", "127.0.0.1")), "secure page");
    EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::none);
    EXPECT_EQ(lastFetchOutcome().httpStatus, 200);
}

TEST_F(TlsTest, UntrustedOrMismatchedCertificateIsToldAndNothingRead) {
    struct Case {
        const char* what;
        std::string caFile;  // empty: the system's store, which does not know it
        std::string host;
    };
    const Case cases[] = {
        {"unknown authority", "", "127.0.0.1"},
        {"name not in the certificate", certificate.cert(), "localhost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTrustedCaFile(c.caFile);
        releaseHttpObject();  // a new connection, so the certificate is checked again
        EXPECT_EQ(fetchUrl(server.url("/", c.host)), "");
        EXPECT_EQ(lastFetchOutcome().failure, FetchFailure::certificateNotTrusted)
            << lastFetchOutcome().message;
    }
}

}  // namespace
