// https against a local TLS server with a certificate the test makes: a page
// arrives when its authority is trusted, and an untrusted or mismatched
// certificate is told as such, never read past.

#include <gtest/gtest.h>

#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "http_server.h"
#include "net/fetch_url.h"
#include "net_test_support.h"

namespace {

namespace fs = std::filesystem;

// A self-signed certificate for 127.0.0.1 only, made with the openssl tool.
class TestCertificate {
public:
    TestCertificate() {
        char pattern[] = "/tmp/vantrel-tls-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        folder_ = pattern;
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key() + "' -out '" + cert() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl req failed");
    }
    ~TestCertificate() { fs::remove_all(folder_); }
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    std::string cert() const { return (folder_ / "cert.pem").string(); }
    std::string key() const { return (folder_ / "key.pem").string(); }

private:
    fs::path folder_;
};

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
        // The connect bound covers the TLS handshake, which a loaded machine
        // running the sanitizer build can take longer than the lowered bound for.
        RequestBounds bounds = requestBounds();
        bounds.connectTimeout = std::chrono::seconds(15);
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
