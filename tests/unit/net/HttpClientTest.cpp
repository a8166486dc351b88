/*
 * Drives CHttpClient, and in places FetchUrl, against a local RawHttpServer that records every
 * request it receives, then checks both the bytes that reached the server and the reply the client
 * hands back. As these tests read the results, 0 is a completed exchange, 1 a refused or failed
 * one and 2 a time-out, and every failure leaves the reply empty. Each case builds its own server,
 * so Requests() and Connections() count that case alone. The HttpTest fixture sets short time-outs
 * before each test and restores the default time-outs and reply limit afterwards, so tests that
 * change them affect no later test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "HttpTestSupport.h"

namespace {

using HttpClientTest = HttpTest;

// Passed to every client constructor and expected back verbatim as the User-Agent header.
const char kAgent[] = "TestAgent/1.0";

struct VerbCase {
  const char* verb;
  const char* body;  // null: no body
};

// Six verb and body combinations, each with a fresh server and client; GET and POST each appear
// both with and without a body.
TEST_F(HttpClientTest, EveryVerbSendsTheFourHeadersInOrderAndTheBodyUpToItsTerminator) {
  const VerbCase cases[] = {
      {"GET", nullptr},  {"GET", "q=1&r=2"}, {"POST", "name=a%20b&x=1"},
      {"POST", nullptr}, {"PUT", "payload"}, {"DELETE", nullptr},
  };
  for (const VerbCase& c : cases) {
    // Labels failures with the case, since the verb alone does not say which of the two GET or
    // POST cases failed.
    SCOPED_TRACE(std::string(c.verb) + (c.body ? " with body" : " without body"));
    RawHttpServer server(Answer(200, "ok"));
    CHttpClient client(kAgent);
    std::string reply;
    // The target carries a query with '&' so the test shows path and query are sent unchanged.
    ASSERT_EQ(client.Request(c.verb, server.Url("/path/x?a=1&b=two").c_str(), c.body, reply), 0);
    EXPECT_EQ(reply, "ok");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const ReceivedRequest& r = requests[0];
    EXPECT_EQ(r.method, c.verb);
    EXPECT_EQ(r.target, "/path/x?a=1&b=two");
    EXPECT_EQ(r.Header("User-Agent"), kAgent);
    // A null body must arrive as an empty body.
    EXPECT_EQ(r.body, c.body ? c.body : "");

    // The four headers, spelled exactly, in this order, each once.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Accept", "*,*/*"},
        {"Accept-Language", "zh-cn"},
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Accept-Encoding", "gzip, deflate"},
    };
    // The find below needs name and value to match exactly, and each header must sit at or after
    // the one before it; with the once-only count that makes the order strict.
    std::size_t previous = 0;
    for (const auto& header : expected) {
      const auto at = std::find(r.headers.begin(), r.headers.end(), header);
      ASSERT_NE(at, r.headers.end()) << header.first;
      const std::size_t index = static_cast<std::size_t>(at - r.headers.begin());
      EXPECT_GE(index, previous) << header.first;
      previous = index;
      // Counts by name only, so a second header of the same name with another value also fails.
      EXPECT_EQ(std::count_if(r.headers.begin(), r.headers.end(),
                              [&](const auto& h) { return h.first == header.first; }),
                1)
          << header.first;
    }
    EXPECT_TRUE(r.Header("Expect").empty());
    EXPECT_TRUE(r.Header("Cookie").empty());
  }
}

TEST_F(HttpClientTest, SchemeIsMatchedWithoutRegardToCase) {
  RawHttpServer server(Answer(200, "ok"));
  CHttpClient client(kAgent);
  std::string reply;
  const std::string url = "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/upper";
  EXPECT_EQ(client.Get(url.c_str(), nullptr, reply), 0);
  EXPECT_EQ(reply, "ok");
}

TEST_F(HttpClientTest, GetIsRequestWithTheGetVerb) {
  RawHttpServer server(Answer(200, "fine"));
  CHttpClient client(kAgent);
  // Preset so the test shows the reply is replaced, not appended to.
  std::string reply = "stale";
  EXPECT_EQ(client.Get(server.Url("/g").c_str(), nullptr, reply), 0);
  EXPECT_EQ(reply, "fine");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "GET");
  // A GET without a body sends no Content-Length.
  EXPECT_TRUE(server.Requests()[0].Header("Content-Length").empty());
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAddressesAreContacted) {
  // Every address whose scheme is not http or https, including ones aimed at this server's own
  // port, must return 1 with an empty reply; Connections() staying 0 proves none was even
  // attempted.
  RawHttpServer server(Answer(200, "never"));
  const std::string port = std::to_string(server.Port());
  const std::string addresses[] = {
      "ftp://127.0.0.1:" + port + "/file.txt",
      "file:///etc/hostname",
      "gopher://127.0.0.1:" + port + "/",
      "127.0.0.1:" + port + "/noscheme",
      "",
  };
  CHttpClient client(kAgent);
  for (const std::string& address : addresses) {
    std::string reply = "stale";
    EXPECT_EQ(client.Get(address.c_str(), nullptr, reply), 1) << address;
    EXPECT_EQ(reply, "");
  }
  std::string reply;
  // A null address fails the same way.
  EXPECT_EQ(client.Get(nullptr, nullptr, reply), 1);
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(HttpClientTest, SpacesInTheAddressAreSentEscaped) {
  RawHttpServer server(Answer(200, "ok"));
  CHttpClient client(kAgent);
  std::string reply;
  // The space in both path and query must go out as %20; FetchUrl below does the same for its
  // path, and the server records the two requests in order.
  EXPECT_EQ(client.Get(server.Url("/a b?x=c d").c_str(), nullptr, reply), 0);
  std::string body;
  EXPECT_EQ(FetchUrl(server.Url("/e f").c_str(), body), FetchOutcome::Success);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/a%20b?x=c%20d");
  EXPECT_EQ(requests[1].target, "/e%20f");
}

TEST_F(HttpClientTest, ReplyIsConvertedFromUtf8ToTheSystemCodePage) {
  RawHttpServer server(Answer(200, "\xE4\xB8\xAD\xE6\x96\x87 ok"));  // "中文 ok"
  CHttpClient client(kAgent);
  std::string reply;
  ASSERT_EQ(client.Get(server.Url("/").c_str(), nullptr, reply), 0);
  // The server sent UTF-8; the expected bytes are the same text in the system code page, which is
  // GBK unless a test changes it.
  EXPECT_EQ(reply, "\xD6\xD0\xCE\xC4 ok");
}

TEST_F(HttpClientTest, InvalidUtf8BecomesQuestionMarks) {
  // The lone 0xFF byte, and the lead byte 0xC3 followed by '(' rather than a continuation byte,
  // each become one '?'; the ASCII around them is kept.
  RawHttpServer server(Answer(200, "a\xFF\xC3(b"));
  CHttpClient client(kAgent);
  std::string reply;
  ASSERT_EQ(client.Get(server.Url("/").c_str(), nullptr, reply), 0);
  // The expected text is split into two literals so the two question marks and '(' are not read as
  // a trigraph.
  EXPECT_EQ(reply,
            "a?"
            "?(b");
}

TEST_F(HttpClientTest, ErrorPagesAreRepliesLikeAnyOther) {
  // A 404 or 500 status still returns 0, with the error page as the reply.
  for (int status : {404, 500}) {
    RawHttpServer server(Answer(status, "error page " + std::to_string(status)));
    CHttpClient client(kAgent);
    std::string reply;
    EXPECT_EQ(client.Get(server.Url("/missing").c_str(), nullptr, reply), 0);
    EXPECT_EQ(reply, "error page " + std::to_string(status));
  }
}

// The expectations hold only if the body is taken in 1024-byte pieces, each kept up to its first
// zero byte. Trace: abc, a zero byte and 1020 'x' fill the first piece, which keeps abc; the next
// piece ghi follows, giving abcghi. When the zero opens a piece, as in the third and fifth cases,
// that piece adds nothing.
TEST_F(HttpClientTest, AZeroByteEndsItsOwnChunkOnly) {
  // abc and its zero byte take four bytes, so these 1020 complete exactly one 1024-byte piece.
  const std::string x1020(1020, 'x');
  struct Case {
    std::string body;
    std::string reply;
  };
  const Case cases[] = {
      {std::string("abc\0", 4) + x1020 + "ghi", "abcghi"},
      {std::string("abc\0", 4) + x1020 + std::string("ghi\0jkl", 7), "abcghi"},
      {std::string(1024, 'y') + std::string(1, '\0') + "zz", std::string(1024, 'y')},
      {std::string(2048, 'y'), std::string(2048, 'y')},
      {std::string("\0", 1) + std::string(1023, 'q') + "r", "r"},
  };
  for (const Case& c : cases) {
    RawHttpServer server(Answer(200, c.body));
    CHttpClient client(kAgent);
    std::string reply;
    ASSERT_EQ(client.Get(server.Url("/").c_str(), nullptr, reply), 0);
    EXPECT_EQ(reply, c.reply);
  }
}

TEST_F(HttpClientTest, RepliesSentCompressedAreDecoded) {
  // The request offers gzip and deflate; the reply is the server's text, not its encoding.
  const std::string text = "counted: 00:11:22:33:44:55 " + std::string(3000, 'x') + " end";
  // Compressed() uses window bits 31 for a gzip wrapper and 15 for a zlib wrapper, and the
  // matching Content-Encoding header is sent, so both decoders are exercised.
  for (const bool gzip : {true, false}) {
    SCOPED_TRACE(gzip ? "gzip" : "deflate");
    RawHttpServer server(
        Answer(200, Compressed(text, gzip),
               std::string("Content-Encoding: ") + (gzip ? "gzip" : "deflate") + "\r\n"));
    CHttpClient client(kAgent);
    std::string reply;
    EXPECT_EQ(client.Get(server.Url("/").c_str(), nullptr, reply), 0);
    EXPECT_EQ(reply, text);
  }
}

TEST_F(HttpClientTest, RedirectsAreFollowed) {
  RawHttpServer server([](RawHttpServer&, int fd, const ReceivedRequest& r) {
    // Only /start answers with a 302 to a relative Location; every other target gets 200.
    if (r.target == "/start")
      RawHttpServer::SendAll(fd, RawHttpServer::Response(302, "", "Location: /next?x=1\r\n"));
    else
      RawHttpServer::SendAll(fd, RawHttpServer::Response(200, "arrived"));
  });
  CHttpClient client(kAgent);
  std::string reply;
  ASSERT_EQ(client.Get(server.Url("/start").c_str(), nullptr, reply), 0);
  EXPECT_EQ(reply, "arrived");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The follow-up goes to the relative target on the same server and carries the same fixed
  // headers as the first request.
  EXPECT_EQ(requests[1].target, "/next?x=1");
  EXPECT_EQ(requests[1].Header("Accept-Language"), "zh-cn");
}

// Every answer redirects to /loop; Get must give up with 1 and an empty reply after at most 11
// requests, the first plus ten redirects.
TEST_F(HttpClientTest, RedirectLoopsAreBounded) {
  RawHttpServer server(Answer(302, "", "Location: /loop\r\n"));
  CHttpClient client(kAgent);
  std::string reply;
  EXPECT_EQ(client.Get(server.Url("/loop").c_str(), nullptr, reply), 1);
  EXPECT_EQ(reply, "");
  EXPECT_LE(server.Requests().size(), 11u);
}

// A Location with the file scheme ends the exchange with 1, the same result as asking for that
// address directly.
TEST_F(HttpClientTest, RedirectToAnotherProtocolIsRefused) {
  RawHttpServer server(Answer(302, "", "Location: file:///etc/hostname\r\n"));
  CHttpClient client(kAgent);
  std::string reply;
  EXPECT_EQ(client.Get(server.Url("/").c_str(), nullptr, reply), 1);
  EXPECT_EQ(reply, "");
}

// Nothing listens on ClosedLocalPort(), so the connection is refused and the result is 1, not the
// time-out code 2.
TEST_F(HttpClientTest, RefusedConnectionFails) {
  CHttpClient client(kAgent);
  std::string reply;
  const std::string url = "http://127.0.0.1:" + std::to_string(ClosedLocalPort()) + "/";
  EXPECT_EQ(client.Get(url.c_str(), nullptr, reply), 1);
  EXPECT_EQ(reply, "");
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutAndTheClientStaysUsable) {
  // As the fixture's TearDown shows, the first value is the connect time-out and the second the
  // total, in milliseconds: 2000 ms to connect, 500 ms for the whole exchange.
  net::SetHttpTimeouts(2000, 500);
  // The handler keeps the connection open without answering until the client closes it, so only
  // the 500 ms total limit can end the Get.
  RawHttpServer silent(
      [](RawHttpServer& self, int fd, const ReceivedRequest&) { self.WaitForPeerClose(fd); });
  CHttpClient client(kAgent);
  std::string reply = "stale";
  EXPECT_EQ(client.Get(silent.Url("/").c_str(), nullptr, reply), 2);
  EXPECT_EQ(reply, "");

  // The same client object, reused after the time-out, must still complete a normal exchange.
  RawHttpServer good(Answer(200, "back"));
  EXPECT_EQ(client.Get(good.Url("/").c_str(), nullptr, reply), 0);
  EXPECT_EQ(reply, "back");
}

TEST_F(HttpClientTest, TricklingBodyTimesOut) {
  net::SetHttpTimeouts(2000, 500);
  RawHttpServer server([](RawHttpServer& self, int fd, const ReceivedRequest&) {
    // The header promises 100000 bytes but only five arrive; the 500 ms limit ends the wait, and
    // the partial text is not returned.
    RawHttpServer::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nstart");
    self.WaitForPeerClose(fd);
  });
  CHttpClient client(kAgent);
  std::string reply;
  EXPECT_EQ(client.Get(server.Url("/").c_str(), nullptr, reply), 2);
  EXPECT_EQ(reply, "");
}

// Ten characters at 30 ms each take about 300 ms, well inside the 10000 ms total limit set in
// SetUp, so slowness alone is not a failure.
TEST_F(HttpClientTest, SlowAnswerWithinTheTimeOutSucceeds) {
  RawHttpServer server([](RawHttpServer&, int fd, const ReceivedRequest&) {
    RawHttpServer::SendAll(fd,
                           "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n");
    for (char c : std::string("slowreply!")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the server's pace
      RawHttpServer::SendAll(fd, std::string(1, c));
    }
  });
  CHttpClient client(kAgent);
  std::string reply;
  EXPECT_EQ(client.Get(server.Url("/").c_str(), nullptr, reply), 0);
  EXPECT_EQ(reply, "slowreply!");
}

TEST_F(HttpClientTest, ConnectionClosedMidBodyFails) {
  RawHttpServer server([](RawHttpServer&, int fd, const ReceivedRequest&) {
    // Only 500 of the 1000 promised bytes are sent before the handler returns; a short body must
    // yield 1, not 2, and no partial reply.
    RawHttpServer::SendAll(
        fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'h'));
  });
  CHttpClient client(kAgent);
  std::string reply;
  EXPECT_EQ(client.Get(server.Url("/").c_str(), nullptr, reply), 1);
  EXPECT_EQ(reply, "");
}

TEST_F(HttpClientTest, TenMegabyteReplyArrivesWhole) {
  // 10 MiB, 10485760 bytes, which the default reply limit restored by TearDown must allow.
  const std::string big(10u * 1024u * 1024u, 'm');
  RawHttpServer server(Answer(200, big));
  CHttpClient client(kAgent);
  std::string reply;
  ASSERT_EQ(client.Get(server.Url("/").c_str(), nullptr, reply), 0);
  EXPECT_EQ(reply.size(), big.size());
  // Checks the content without printing a 10 MiB difference on failure.
  EXPECT_EQ(reply.find_first_not_of('m'), std::string::npos);
}

TEST_F(HttpClientTest, ReplyOverTheLimitFails) {
  // With a 1 MiB limit and a 2 MiB body the Get must fail with 1; TearDown puts the default limit
  // back.
  net::SetHttpReplyLimit(1024 * 1024);
  RawHttpServer server(Answer(200, std::string(2u * 1024u * 1024u, 'm')));
  CHttpClient client(kAgent);
  std::string reply;
  EXPECT_EQ(client.Get(server.Url("/").c_str(), nullptr, reply), 1);
  EXPECT_EQ(reply, "");
}

TEST_F(HttpClientTest, ProxyFromTheEnvironmentIsUsed) {
  RawHttpServer proxy(Answer(200, "via proxy"));
  // The proxy's own address with an empty path; both no-proxy variables are cleared so no host is
  // exempted.
  setenv("http_proxy", proxy.Url("").c_str(), 1);
  unsetenv("NO_PROXY");
  unsetenv("no_proxy");
  CHttpClient client(kAgent);
  std::string reply;
  // Names under .invalid never resolve, so a reply can only come through the proxy.
  const int result = client.Get("http://game.invalid/page?x=1", nullptr, reply);
  // The environment is put back before any assertion, since a failing ASSERT returns early;
  // KeepLocalTrafficDirect re-applies what SetUp set.
  unsetenv("http_proxy");
  KeepLocalTrafficDirect();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(reply, "via proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // Through a proxy the request target is the full absolute address.
  EXPECT_EQ(proxy.Requests()[0].target, "http://game.invalid/page?x=1");
}

}  // namespace
