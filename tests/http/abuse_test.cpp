// Clients that try to make the server hold on to them or misread a message:
// HTTP/2 connections that never take their answers or never finish their
// uploads, uploads past the body budgets, and HTTP/1.1 framings that could
// smuggle a second request. All over raw sockets, with shortened limits,
// every wait bounded.

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "h2_client.hpp"
#include "running_server.hpp"

namespace vorak::http {
namespace {

using namespace std::chrono_literals;
using testing::H2Client;
using testing::RawClient;
using testing::RunningServer;

Router test_router() {
    Router router;
    router.merge({{{"GET", "/big", [](Request&) { return text_response(200, std::string(256 * 1024, 'b')); }},
                   {"POST", "/echo",
                    [](Request& r) {
                        return text_response(200, std::to_string(r.body.size()) + (r.body_too_large ? " large" : " fits"));
                    }}},
                  {}});
    return router;
}

// A client whose window for the server's answers is 0: the answer can never
// go out, so the send deadline closes the connection.
TEST(Http2Deadlines, AnswerThatCannotGoOutClosesTheConnection) {
    RunningServer server(test_router(), Timeouts{60s, 60s, 300ms});
    H2Client client(server.port(), {{NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, 0}});
    const auto id = client.request("GET", "/big");
    client.pump([&] { return !client.stream(id).status.empty(); }, 5s);
    EXPECT_EQ(client.stream(id).status, "200");
    EXPECT_TRUE(client.closed_by_peer_within(5s));
}

// A client that never reads: its unsent answers time out the same way.
TEST(Http2Deadlines, ClientThatNeverReadsIsClosed) {
    RunningServer server(test_router(), Timeouts{60s, 60s, 300ms});
    H2Client client(server.port(), {{NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, (1u << 31) - 1}});
    for (int i = 0; i < 64; ++i) client.request("GET", "/big");  // 16 MiB of answers
    client.pump([] { return false; }, 1s, /*read=*/false);  // past the send deadline
    EXPECT_TRUE(client.closed_by_peer_within(5s));
}

// A stream that waits on its client (an upload never finished) does not
// keep the idle deadline off.
TEST(Http2Deadlines, UnfinishedUploadDoesNotKeepAnIdleConnectionOpen) {
    RunningServer server(test_router(), Timeouts{60s, 300ms, 60s});
    H2Client client(server.port());
    client.request("POST", "/echo", 1000, /*finish=*/false);
    client.pump([] { return false; }, 100ms);
    EXPECT_TRUE(client.closed_by_peer_within(5s));
}

TEST(Http2Budgets, ConnectionOverItsBodyBudgetRefusesNewStreams) {
    RunningServer server(test_router(), {}, BodyBudgets{256 * 1024, kMaxServerBodyBytes});
    H2Client client(server.port());
    const auto first = client.request("POST", "/echo", 200 * 1024, false);
    const auto second = client.request("POST", "/echo", 200 * 1024, false);
    client.pump([] { return false; }, 300ms);  // both bodies in, neither finished
    const auto third = client.request("POST", "/echo", 10, true);
    client.pump([&] { return client.stream(third).closed; }, 5s);
    EXPECT_TRUE(client.stream(third).closed);
    EXPECT_EQ(client.stream(third).error_code, static_cast<std::uint32_t>(NGHTTP2_REFUSED_STREAM));
    EXPECT_TRUE(client.stream(third).status.empty());
    EXPECT_FALSE(client.stream(first).closed);
    EXPECT_FALSE(client.stream(second).closed);
}

TEST(Http2Budgets, UploadsWithinTheBudgetsAreRead) {
    RunningServer server(test_router(), {}, BodyBudgets{256 * 1024, kMaxServerBodyBytes});
    H2Client client(server.port());
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(client.request("POST", "/echo", 100 * 1024, true));
    client.pump([&] {
        for (auto id : ids) if (!client.stream(id).closed) return false;
        return true;
    }, 10s);
    for (auto id : ids) EXPECT_EQ(client.stream(id).body, "102400 fits") << id;
}

// Sends `bytes`; exactly one 400 must come back, then the close.
void expect_one_400_then_close_after(std::uint16_t port, const std::string& bytes) {
    RawClient client(port);
    client.send(bytes);
    std::string received;
    EXPECT_TRUE(client.closed_by_peer(&received)) << bytes;
    EXPECT_EQ(received.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << bytes << received;
    EXPECT_EQ(received.find("HTTP/1.1 ", 1), std::string::npos) << "a second answer: " << bytes;
}

// Sends a POST /echo whose header lines go on with `rest`; exactly one 400
// must come back, then the close.
void expect_one_400_then_close(std::uint16_t port, const std::string& rest) {
    expect_one_400_then_close_after(port, "POST /echo HTTP/1.1\r\nHost: x\r\n" + rest);
}

// A body declared or grown far over the limit is answered 413 at once; then
// the stream is reset without error, so the client stops sending.
TEST(Http2Budgets, BodyFarOverTheLimitIs413AtOnce) {
    RunningServer server(test_router());
    for (const bool declared : {true, false}) {
        H2Client client(server.port());
        const auto id = client.request("POST", "/echo", kMaxDrainedBodyBytes + 1024 * 1024, false, declared);
        client.pump([&] { return client.stream(id).closed; }, 5s);
        EXPECT_EQ(client.stream(id).status, "413") << declared;
        EXPECT_EQ(client.stream(id).body, "Failed to buffer the request body: length limit exceeded");
        EXPECT_TRUE(client.stream(id).closed);
        EXPECT_EQ(client.stream(id).error_code, static_cast<std::uint32_t>(NGHTTP2_NO_ERROR));
        // The connection goes on.
        const auto next = client.request("POST", "/echo", 10, true);
        client.pump([&] { return client.stream(next).closed; }, 5s);
        EXPECT_EQ(client.stream(next).body, "10 fits");
    }
}

// RFC 9112 section 6: only a final chunked coding frames a body, never
// beside Content-Length; anything else is 400 and the connection closes,
// so the bytes that follow are never read as a request.
TEST(Http1Framing, TransferEncodingOtherThanAFinalChunkedIs400AndClose) {
    RunningServer server(test_router());
    const std::string smuggled = "GET /big HTTP/1.1\r\nHost: x\r\n\r\n";
    const char* framings[] = {
        "Transfer-Encoding: gzip\r\n",
        "Transfer-Encoding: xchunked\r\n",
        "Transfer-Encoding: chunked, identity\r\n",
        "Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n",
        "Transfer-Encoding: chunked, chunked\r\n",
        "Transfer-Encoding: \r\n",
        "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n",
    };
    for (const char* framing : framings) {
        expect_one_400_then_close(server.port(), std::string(framing) + "\r\n0\r\n\r\n" + smuggled);
    }
}

// RFC 9112 section 5.2: a folded header line is refused, so that a folded
// Transfer-Encoding can never frame a body that another reader does not see.
TEST(Http1Framing, ObsoleteLineFoldingIs400AndClose) {
    RunningServer server(test_router());
    const std::string smuggled = "GET /big HTTP/1.1\r\nHost: x\r\n\r\n";
    const char* headers[] = {
        "Transfer-Encoding:\r\n chunked\r\n\r\n0\r\n\r\n",
        "Transfer-Encoding: gzip,\r\n\tchunked\r\n\r\n0\r\n\r\n",
        "Content-Length: 0\r\nX-Note: a\r\n b\r\n\r\n",
        "Content-Length: 0\r\n\tX-Note: a\r\n\r\n",
    };
    for (const char* tail : headers) expect_one_400_then_close(server.port(), tail + smuggled);
}

// RFC 9112 section 2.2: header lines end in CRLF. A bare LF or CR is 400
// as soon as it arrives, whether or not an end of the block follows (the
// request time-out is far off, so only an answer at once passes), and
// nothing after it is read as a request.
TEST(Http1Framing, LineEndOtherThanCrlfIs400AtOnceAndClose) {
    RunningServer server(test_router(), Timeouts{60s, 60s, 60s});
    const std::string smuggled = "GET /big HTTP/1.1\r\nHost: x\r\n\r\n";
    const char* requests[] = {
        "GET /big HTTP/1.1\nHost: x\n\n",               // all bare LFs
        "GET /big HTTP/1.1\r\nHost: x\n\r\n",          // one among CRLFs
        "GET /big HTTP/1.1\r\nHost: x\r\n\n",          // the empty line
        "POST /echo HTTP/1.1\r\nHost: x\nContent-Length: 3\r\n\r\nabc",
        "GET /big HTTP/1.1\nHost: x",                    // a block that has not ended
        "\nGET /big HTTP/1.1\r\nHost: x\r\n\r\n",      // before the request line
        "GET /big HTTP/1.1\r\nHost: x\rX-Tag: a\r\n\r\n",  // a bare CR
        "GET /big HTTP/1.1\rHost: x\r\r",
    };
    for (const std::string request : requests) {
        expect_one_400_then_close_after(server.port(), request);
        expect_one_400_then_close_after(server.port(), request + smuggled);
    }
    // A CR alone at the end of what came so far is judged by what follows.
    RawClient client(server.port());
    client.send("GET /big HTTP/1.1\r");
    std::this_thread::sleep_for(100ms);
    client.send("\nHost: x\r");
    std::this_thread::sleep_for(100ms);
    client.send("\n\r\n");
    EXPECT_NE(client.read_answers(1).find("HTTP/1.1 200 OK\r\n"), std::string::npos);
}

// A body declared or found far over the limit is not read: 413 at once,
// then the connection closes.
TEST(Http1Framing, BodyFarOverTheLimitIs413AtOnceAndClose) {
    RunningServer server(test_router(), Timeouts{60s, 60s, 60s});
    const std::string too_large = "Failed to buffer the request body: length limit exceeded";
    for (const std::string& head : {std::string("Content-Length: 1000000000000\r\n\r\n"),
                                   "Content-Length: " + std::to_string(kMaxDrainedBodyBytes + 1) + "\r\n\r\n",
                                   std::string("Transfer-Encoding: chunked\r\n\r\n7FFFFFFFFFFFFFFF\r\n")}) {
        RawClient client(server.port());
        client.send("POST /echo HTTP/1.1\r\nHost: x\r\n" + head + "abc");
        std::string received;
        EXPECT_TRUE(client.closed_by_peer(&received)) << head;
        EXPECT_EQ(received.rfind("HTTP/1.1 413 Payload Too Large\r\n", 0), 0u) << head << received;
        EXPECT_NE(received.find(too_large), std::string::npos) << received;
    }
    // A chunked body is refused once it passes the drained length.
    RawClient client(server.port());
    client.send("POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "100000\r\n" + std::string(1 << 20, 'a') + "\r\n";
    for (std::size_t sent = 0; sent <= kMaxDrainedBodyBytes; sent += 1 << 20) client.send(chunk);
    std::string received;
    EXPECT_TRUE(client.closed_by_peer(&received));
    EXPECT_EQ(received.rfind("HTTP/1.1 413 Payload Too Large\r\n", 0), 0u) << received.substr(0, 200);
}

TEST(Http1Framing, FinalChunkedInAnyCaseFramesTheBody) {
    RunningServer server(test_router());
    RawClient client(server.port());
    for (const char* framing : {"Transfer-Encoding: CHUNKED\r\n", "Transfer-Encoding: gzip, chunked\r\n"}) {
        client.send(std::string("POST /echo HTTP/1.1\r\nHost: x\r\n") + framing + "\r\n3\r\nabc\r\n0\r\n\r\n");
        const std::string answer = client.read_answers(1);
        EXPECT_NE(answer.find("\r\n\r\n3 fits"), std::string::npos) << framing << answer;
    }
}

TEST(Http1Framing, BadChunkSizeIs400AndClose) {
    RunningServer server(test_router());
    for (const char* body : {"zz\r\nabc\r\n0\r\n\r\n", "3\r\nabcdef\r\n0\r\n\r\n", "-1\r\n\r\n"}) {
        RawClient client(server.port());
        client.send(std::string("POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n") + body);
        std::string received;
        EXPECT_TRUE(client.closed_by_peer(&received)) << body;
        EXPECT_EQ(received.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << body << received;
    }
}

}  // namespace
}  // namespace vorak::http
