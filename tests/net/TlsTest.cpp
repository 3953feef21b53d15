/*
 * Starts a loopback HTTPS server whose certificate signed itself, then asks it for a page through
 * the blocking call and through the asynchronous client. Both must report a TLS error and hand
 * over no body. The server owns its key, certificate and listening thread for the length of the
 * test, so nothing outside the process is needed.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "engine/net/HttpBlocking.h"
#include "engine/net/HttpClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/HttpTestServer.h"

namespace {

// A TLS loopback server with a freshly made self-signed certificate for 127.0.0.1: a client
// that checks certificates must refuse it.
class SelfSignedServer {
public:
    SelfSignedServer() {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // Valid from a minute ago to an hour ahead, so the dates give a client no ground for
        // refusal.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, which together with signing by its own key makes
        // the certificate self-signed.
        X509_set_issuer_name(cert_, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
        // The address matches the host in url(), which leaves the missing trust as the reason to
        // refuse.
        if (X509_EXTENSION* san =
                X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
            X509_add_ext(cert_, san, -1);
            X509_EXTENSION_free(san);
        }
        X509_sign(cert_, key_, EVP_sha256());

        server_ = std::make_unique<httplib::SSLServer>(cert_, key_);
        server_->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Waits for the thread to start listening, for up to 5000 sleeps of 1 ms; a failed bind
        // skips the wait.
        for (int i = 0; port_ > 0 && !server_->is_running() && i < 5000; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~SelfSignedServer() {
        // stop() lets the listening thread return, so it must come before join(); the server goes
        // before the certificate and key it was built with.
        server_->stop();
        thread_.join();
        server_.reset();
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    bool valid() const { return server_->is_valid() && port_ > 0; }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/hello"; }

private:
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(TlsTest, UntrustedCertificateIsRefusedByBothClients) {
    SelfSignedServer server;
    // Without a working server a failed request would prove nothing about certificates.
    ASSERT_TRUE(server.valid());

    kv::HttpResponse blocking = kv::httpGetBlocking(server.url(), 2);
    EXPECT_FALSE(blocking.succeeded);
    EXPECT_EQ(blocking.error, kv::HttpError::Tls) << blocking.errorText;
    EXPECT_EQ(blocking.body, "");

    kv::HttpClient client;
    kv::test::AnswerLog log(client);
    log.get(server.url());
    // The answer arrives only through pumping, so the log pumps until one is in.
    log.pumpUntil(1);
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_FALSE(log.seen[0].succeeded);
    EXPECT_EQ(log.seen[0].error, kv::HttpError::Tls) << log.seen[0].errorText;
    EXPECT_EQ(log.seen[0].body, "");
}

}  // namespace
