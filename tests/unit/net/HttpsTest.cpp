/*
 * Runs an httplib SSL server on the loopback address with certificates from TestCertificates and
 * checks which chains CHttpClient and FetchUrl accept. The test CA is written once per suite to a
 * temporary PEM file and trusted per test through SetHttpTrustedCaFile, which the inherited
 * HttpTest TearDown resets. CHttpClient accepts a trusted chain whatever host it names, while
 * FetchUrl also requires the name to match.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "HttpTestSupport.h"
#include "TestCertificates.h"

namespace {

// An HTTPS server on 127.0.0.1 presenting `cert`, answering every GET with its path and agent.
class TlsServer {
 public:
  // Binds to a free loopback port before starting the listening thread, so Url() is usable as soon
  // as construction returns.
  TlsServer(X509* cert, EVP_PKEY* key) : server(cert, key) {
    server.Get(".*", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content("secure " + request.path + " " + request.get_header_value("User-Agent") +
                               " " + request.get_header_value("Accept-Language"),
                           "application/octet-stream");  // text would be gzipped
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  // stop() must come first: listen_after_bind() runs until stopped, so joining alone would block
  // forever.
  ~TlsServer() {
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port) + path;
  }

 private:
  httplib::SSLServer server;
  int port = 0;
  std::thread thread;
};

class HttpsTest : public HttpTest {
 protected:
  static void SetUpTestSuite() {
    certificates = std::make_unique<TestCertificates>();
    // mkstemp replaces the X's in place and creates the file; its descriptor is closed at once
    // because only the path is needed.
    char pattern[] = "/tmp/launcher-ca-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    caFile = pattern;
    ASSERT_TRUE(certificates->WriteCaPem(caFile));
  }
  // Removes the PEM file and the certificates shared by every test of the suite.
  static void TearDownTestSuite() {
    unlink(caFile.c_str());
    certificates.reset();
  }

  static std::unique_ptr<TestCertificates> certificates;
  static std::string caFile;
};

std::unique_ptr<TestCertificates> HttpsTest::certificates;
std::string HttpsTest::caFile;

TEST_F(HttpsTest, RequestAcceptsATrustedCertificateForAnotherHostName) {
  net::SetHttpTrustedCaFile(caFile);
  TlsServer server(certificates->serverCert, certificates->serverKey);
  CHttpClient client("TlsAgent");
  std::string reply;
  EXPECT_EQ(client.Get(server.Url("/login").c_str(), nullptr, reply), 0);
  // Accept-Language is sent over TLS as well.
  EXPECT_EQ(reply, "secure /login TlsAgent zh-cn");
}

TEST_F(HttpsTest, FetchUrlInsistsOnTheHostName) {
  net::SetHttpTrustedCaFile(caFile);
  TlsServer local(certificates->localCert, certificates->localKey);
  std::string body;
  EXPECT_EQ(FetchUrl(local.Url("/api").c_str(), body), FetchOutcome::Success);
  // FetchUrl sends its own agent and no Accept-Language, hence the trailing blank.
  EXPECT_EQ(body, "secure /api net_unit_tests ");

  TlsServer other(certificates->serverCert, certificates->serverKey);
  // The body left over from the success above must be emptied by the failure.
  EXPECT_EQ(FetchUrl(other.Url("/api").c_str(), body), FetchOutcome::TransportFailure);
  EXPECT_EQ(body, "");
}

TEST_F(HttpsTest, UntrustedChainIsRefused) {
  struct Case {
    bool trustTestCa;
    bool selfSigned;
  };
  // The self-signed certificate even names 127.0.0.1; the CA-signed one is refused without its CA.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    // First case: test CA trusted but the certificate self-signed; second: CA-signed certificate
    // with the trusted file setting cleared.
    net::SetHttpTrustedCaFile(c.trustTestCa ? caFile : std::string());
    TlsServer server(c.selfSigned ? certificates->selfSignedCert : certificates->serverCert,
                     c.selfSigned ? certificates->selfSignedKey : certificates->serverKey);
    CHttpClient client("TlsAgent");
    std::string reply = "stale";
    EXPECT_EQ(client.Get(server.Url("/").c_str(), nullptr, reply), 1);
    EXPECT_EQ(reply, "");
    std::string body = "stale";
    EXPECT_EQ(FetchUrl(server.Url("/").c_str(), body), FetchOutcome::TransportFailure);
    EXPECT_EQ(body, "");
  }
}

TEST_F(HttpsTest, AFailingTlsLookupSaysWhyOnce) {
  // The report is once per process: the lookups run in a process of their own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto lookups = [] {
    net::SetHttpTrustedCaFile(caFile);
    TlsServer server(certificates->selfSignedCert, certificates->selfSignedKey);
    CHttpClient client("TlsAgent");
    std::string reply;
    std::string body;
    const bool failed =
        client.Get(server.Url("/count?session=secret").c_str(), nullptr, reply) == 1 &&
        FetchUrl(server.Url("/api?session=secret").c_str(), body) ==
            FetchOutcome::TransportFailure &&
        client.Get(server.Url("/again").c_str(), nullptr, reply) == 1;
    // Exits 0 only if all three lookups failed, so the exit code and the single report line are
    // checked together.
    std::exit(failed ? 0 : 1);
  };
  // One line: the reason libcurl gives, the site without the address's path, the CA file used.
  EXPECT_EXIT(
      lookups(), ::testing::ExitedWithCode(0),
      "^Launcher: HTTPS lookups fail: [^\n]*certificate[^\n]* \\(https://127\\.0\\.0\\.1:[0-9]+; "
      "certificate authorities from /tmp/launcher-ca-[A-Za-z0-9]+\\)\n$");
}

}  // namespace
