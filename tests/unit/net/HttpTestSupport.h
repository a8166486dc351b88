#pragma once
// Shared fixture for the HTTP tests: local traffic only, short time-outs, defaults restored.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "RawHttpServer.h"
#include "core/net/HttpClient.h"

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeepLocalTrafficDirect();
    net::SetHttpTimeouts(5000, 10000);
  }
  void TearDown() override {
    net::SetHttpTimeouts(net::kDefaultConnectTimeoutMs, net::kDefaultTotalTimeoutMs);
    net::SetHttpReplyLimit(net::kDefaultReplyLimit);
    net::SetHttpTrustedCaFile(std::string());
  }
};

// Answers every request with `status` and `body`.
inline RawHttpServer::Handler Answer(int status, std::string body, std::string extra = {}) {
  return [status, body, extra](RawHttpServer&, int fd, const ReceivedRequest&) {
    RawHttpServer::SendAll(fd, RawHttpServer::Response(status, body, extra));
  };
}

// `text` compressed as a gzip member (gzip) or a zlib stream (deflate, as servers send it).
inline std::string Compressed(const std::string& text, bool gzip) {
  z_stream stream{};
  EXPECT_EQ(
      deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY),
      Z_OK);
  std::string out(deflateBound(&stream, text.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}
