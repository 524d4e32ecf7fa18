// The listener's connections at the byte level: keep-alive and pipelining,
// the body length rule, the header limit, the time-outs and the HTTP/2
// preface.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "http/limits.hpp"
#include "running_server.hpp"

namespace vorak::http {
namespace {

using testing::RawClient;
using testing::RunningServer;

// Echoes what the router saw: method, path, body size, the too-large flag
// and the first X-Tag header.
Router echo_router() {
    Router router;
    // A request without X-Tag gets an empty tag, but the space before it stays, so its answer ends
    // in "fits " with a trailing blank that exact comparisons must include.
    Handler echo = [](Request& r) {
        const std::string tag(r.header("x-tag").value_or(""));
        return text_response(200, r.method + " " + r.path + " " + std::to_string(r.body.size()) + " " +
                                      (r.body_too_large ? "large" : "fits") + " " + tag);
    };
    router.merge({{{"GET", "/echo", echo}}, {}});
    return router;
}

Router post_echo_router() {
    // Answers with the size and flag alone, such as "3 fits" for a kept body and "0 large" for a
    // dropped one, so a test can compare the whole body exactly.
    Router router;
    router.merge({{{"POST", "/echo", [](Request& r) {
                       return text_response(200, std::to_string(r.body.size()) + (r.body_too_large ? " large" : " fits"));
                   }}},
                  {}});
    return router;
}

// Cuts after the last blank line, so with several answers joined it gives the body of the final
// one, and "" if that body is empty. The text must hold at least one complete header block, and
// the last body must contain no blank line itself.
std::string body_of_last(const std::string& answers) { return answers.substr(answers.rfind("\r\n\r\n") + 4); }

TEST(Http1, PipelinedRequestsAreAnsweredInOrder) {
    RunningServer server(echo_router());
    RawClient client(server.port());
    std::string requests;
    for (int i = 0; i < 5; ++i) {
        // The distinct tags r0 to r4 are what tells the answers apart. The query is there to show
        // that it is not part of the path: the echo reports /echo.
        requests += "GET /echo?q=1 HTTP/1.1\r\nHost: x\r\nX-Tag: r" + std::to_string(i) + "\r\n\r\n";
    }
    client.send(requests);
    const std::string answers = client.read_answers(5);
    ASSERT_EQ(RawClient::complete_answers(answers), 5u) << answers;
    std::size_t at = 0;
    for (int i = 0; i < 5; ++i) {
        // Searching from the previous match makes this a test of order: had r2 been answered
        // before r1, the search for r2 would start beyond it and fail.
        const auto found = answers.find("GET /echo 0 fits r" + std::to_string(i), at);
        ASSERT_NE(found, std::string::npos) << "answer " << i << " out of order:\n" << answers;
        at = found;
    }
}

TEST(Http1, UnknownPathAndWrongMethodHaveEmptyBodies) {
    RunningServer server(echo_router());
    RawClient client(server.port());
    client.send("DELETE /echo HTTP/1.1\r\nHost: x\r\n\r\nGET /other HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string answers = client.read_answers(2);
    // Position 0 ties the 405 to the first request, a known path with the wrong method; the 404
    // for the unknown path may then stand anywhere after it.
    EXPECT_EQ(answers.find("HTTP/1.1 405 Method Not Allowed\r\n"), 0u) << answers;
    EXPECT_NE(answers.find("HTTP/1.1 404 Not Found\r\n"), std::string::npos);
    // Looks through both answers at once; neither may announce a content type, as there is no body
    // to describe.
    EXPECT_EQ(answers.find("Content-Type"), std::string::npos);
}

TEST(Http1, BodyOfExactlyTheLimitIsKeptOneMoreIsDroppedAndTheConnectionGoesOn) {
    RunningServer server(post_echo_router());
    RawClient client(server.port());
    // One connection carries all three sizes, so a dropped body must still be read to its end.
    // Bytes left behind would be taken for the start of the next request, and the following round
    // would fail.
    for (std::size_t size : {kMaxBodyBytes, kMaxBodyBytes + 1, kMaxDrainedBodyBytes}) {
        client.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n" +
                    std::string(size, 'a'));
        const std::string answer = client.read_answers(1);
        EXPECT_EQ(body_of_last(answer), size == kMaxBodyBytes ? std::to_string(size) + " fits" : "0 large");
    }
    // Chunked bodies count the same way.
    client.send("POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
    EXPECT_EQ(body_of_last(client.read_answers(1)), "3 fits");
}

// RFC 9112 section 3.2.2: a target in absolute form is served by its path.
TEST(Http1, AbsoluteFormTargetIsRoutedByItsPath) {
    RunningServer server(echo_router());
    RawClient client(server.port());
    // The scheme matches in either case, and user, host and port play no part in routing: all
    // three targets come down to /echo.
    for (const char* target : {"http://127.0.0.1:18080/echo?q=1", "HTTP://x/echo", "https://user@x:1/echo"}) {
        client.send(std::string("GET ") + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(body_of_last(client.read_answers(1)), "GET /echo 0 fits ") << target;
    }
    // Neither target matches the one route: the first has no path at all, and the second ends in a
    // slash that /echo does not have.
    client.send("GET http://x HTTP/1.1\r\nHost: x\r\n\r\nGET http://x/echo/ HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string answers = client.read_answers(2);
    EXPECT_EQ(answers.find("HTTP/1.1 404 Not Found\r\n"), 0u) << answers;
    // Starting at 1 steps past the first answer's status line, so a match here is the second 404.
    EXPECT_NE(answers.find("HTTP/1.1 404 Not Found\r\n", 1), std::string::npos) << answers;
}

// RFC 9112 section 2.2: one empty line before a request line is ignored,
// wherever it falls (first on the connection, after a body, apart from the
// request that follows it); a second one is 400 and the connection closes.
TEST(Http1, OneEmptyLineBeforeARequestIsIgnored) {
    RunningServer server(post_echo_router());
    const std::string post = "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc";
    const std::string chunked = "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n";
    struct Sequence {
        std::vector<std::string> pieces;  // sent one after the other
        std::size_t answers;
    };
    // The empty line comes first on the connection, between requests in one send, after a chunked
    // body, and in a send of its own. The last two rows split its CR from its LF, so the server
    // has to remember a half-seen empty line between reads.
    const Sequence sequences[] = {
        {{"\r\n" + post}, 1},
        {{post + "\r\n" + post + "\r\n" + post}, 3},
        {{chunked + "\r\n" + post}, 2},
        {{post + "\r\n", post}, 2},
        {{post + "\r", "\n", post}, 2},
        {{"\r", "\n" + post}, 1},
    };
    for (const auto& [pieces, count] : sequences) {
        RawClient client(server.port());
        std::string all;
        for (const auto& piece : pieces) {
            all += piece;
            client.send(piece);
            // The pause makes it likely that the server reads the pieces separately; sent back to
            // back they could arrive as one, and the split cases would test nothing new.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const std::string answers = client.read_answers(count);
        EXPECT_EQ(RawClient::complete_answers(answers), count) << all << answers;
        EXPECT_EQ(answers.find("HTTP/1.1 400"), std::string::npos) << all << answers;
        client.send(post);  // the connection goes on
        EXPECT_EQ(body_of_last(client.read_answers(1)), "3 fits") << all;
    }
    // Two empty lines are tried at the start, between two requests, and after the last request
    // with nothing following. The last case shows that the second empty line is refused by itself,
    // without waiting for a request line.
    for (const std::string& bytes : {"\r\n\r\n" + post, post + "\r\n\r\n" + post, post + "\r\n\r\n"}) {
        RawClient client(server.port());
        client.send(bytes);
        std::string received;
        EXPECT_TRUE(client.closed_by_peer(&received)) << bytes;
        const std::size_t refused = received.find("HTTP/1.1 400 Bad Request\r\n");
        EXPECT_NE(refused, std::string::npos) << bytes << received;
        // The 400 must be the last answer: a request sent behind the two empty lines is not
        // served. Answers to requests before them may precede it.
        EXPECT_EQ(received.find("HTTP/1.1 ", refused + 1), std::string::npos) << bytes << received;
    }
}

// The empty line after an answered request leaves the connection between
// requests: the idle time-out runs, not the request's.
TEST(Timeouts, EmptyLineAfterARequestKeepsTheIdleTimeout) {
    // The first value limits a request, the second an idle connection. The 600 ms pause below lies
    // between the two, so if the extra CRLF counted as the start of a request, the connection
    // would be gone before the second GET.
    RunningServer server(echo_router(), Timeouts{std::chrono::milliseconds(200), std::chrono::milliseconds(5000)});
    RawClient client(server.port());
    client.send("GET /echo HTTP/1.1\r\nHost: x\r\n\r\n\r\n");
    EXPECT_EQ(RawClient::complete_answers(client.read_answers(1)), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    client.send("GET /echo HTTP/1.1\r\nHost: x\r\nX-Tag: later\r\n\r\n");
    EXPECT_EQ(body_of_last(client.read_answers(1)), "GET /echo 0 fits later");
}

TEST(Http1, ExpectContinueIsHonoured) {
    RunningServer server(post_echo_router());
    RawClient client(server.port());
    client.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n");
    // The interim answer is 21 characters of status line and two CRLFs, 25 bytes. Reading exactly
    // these leaves the final answer for the read below, and the body is held back until they have
    // come.
    EXPECT_EQ(client.read_exactly(25), "HTTP/1.1 100 Continue\r\n\r\n");
    client.send("ab");
    EXPECT_EQ(body_of_last(client.read_answers(1)), "2 fits");
}

TEST(Http1, HeadersOverTheLimitAreRefusedWith431) {
    RunningServer server(echo_router());
    RawClient client(server.port());
    // The value alone is as long as the limit, so the field name and the other lines take the
    // header over it.
    client.send("GET /echo HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(kMaxHeaderBytes, 'b') + "\r\n\r\n");
    std::string received;
    EXPECT_TRUE(client.closed_by_peer(&received));
    EXPECT_EQ(received.find("HTTP/1.1 431"), 0u) << received.substr(0, 80);

    RawClient fits(server.port());
    // Request line, Host, field name and line ends add 40 bytes to the value, so this header is 60
    // bytes under the limit.
    fits.send("GET /echo HTTP/1.1\r\nHost: x\r\nX-Tag: " + std::string(kMaxHeaderBytes - 100, 'b') + "\r\n\r\n");
    EXPECT_NE(fits.read_answers(1).find("HTTP/1.1 200 OK"), std::string::npos);
}

TEST(Http1, ConnectionCloseIsHonoured) {
    RunningServer server(echo_router());
    RawClient client(server.port());
    client.send("GET /echo HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::string received;
    EXPECT_TRUE(client.closed_by_peer(&received));
    EXPECT_NE(received.find("GET /echo 0 fits"), std::string::npos);
}

// Shortened time-outs: the server itself must close the connection.
TEST(Timeouts, IdleKeepAliveConnectionIsClosed) {
    // The request limit is the long one here, so a close soon after the answer comes from the idle
    // limit.
    RunningServer server(echo_router(), Timeouts{std::chrono::milliseconds(5000), std::chrono::milliseconds(200)});
    RawClient client(server.port());
    client.send("GET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(RawClient::complete_answers(client.read_answers(1)), 1u);
    EXPECT_TRUE(client.closed_by_peer());
}

TEST(Timeouts, RequestThatNeverCompletesIsDropped) {
    RunningServer server(post_echo_router(), Timeouts{std::chrono::milliseconds(200), std::chrono::milliseconds(5000)});
    RawClient headers_only(server.port());
    headers_only.send("POST /echo HTTP/1.1\r\nHost: x\r\n");  // headers never end
    RawClient short_body(server.port());
    short_body.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc");
    RawClient silent(server.port());  // not even a first byte
    std::string received;
    EXPECT_TRUE(headers_only.closed_by_peer(&received));
    EXPECT_TRUE(short_body.closed_by_peer(&received));
    EXPECT_TRUE(silent.closed_by_peer(&received));
    // The connections are dropped without a word: no error answer precedes the close.
    EXPECT_EQ(received, "");
}

// The server's first frame after the preface is its SETTINGS frame, which
// must advertise the stream limit.
TEST(Http2, PrefaceStartsASessionThatAdvertisesTheStreamLimit) {
    RunningServer server(echo_router());
    RawClient client(server.port());
    // The empty SETTINGS frame is given with its length of 9, because it starts with zero bytes
    // and a plain C string would end at the first of them.
    client.send(std::string("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") + std::string("\0\0\0\x04\0\0\0\0\0", 9));
    const std::string head = client.read_exactly(9);
    // The length is 24 bits, high byte first. The casts keep a byte of 0x80 or more from being
    // sign-extended into a wrong length.
    const std::size_t length = (static_cast<unsigned char>(head[0]) << 16) |
                               (static_cast<unsigned char>(head[1]) << 8) | static_cast<unsigned char>(head[2]);
    ASSERT_EQ(head[3], '\x04') << "first frame is not SETTINGS";
    const std::string payload = client.read_exactly(length);
    bool found = false;
    // A setting takes six bytes, two of identifier and four of value, both high byte first: 00 03
    // 00 00 00 64 reads as identifier 3, value 100.
    for (std::size_t at = 0; at + 6 <= payload.size(); at += 6) {
        const unsigned id = (static_cast<unsigned char>(payload[at]) << 8) | static_cast<unsigned char>(payload[at + 1]);
        std::uint32_t value = 0;
        for (int i = 2; i < 6; ++i) value = (value << 8) | static_cast<unsigned char>(payload[at + i]);
        if (id == 0x3) {
            found = true;
            EXPECT_EQ(value, kMaxConcurrentStreams);
        }
    }
    // Without this check a SETTINGS frame that leaves the stream limit out would pass, as the
    // comparison in the loop would not run.
    EXPECT_TRUE(found);
}

TEST(Http2, IdleSessionIsClosed) {
    // With no stream opened, the short idle limit must end an HTTP/2 session as it does a
    // keep-alive connection.
    RunningServer server(echo_router(), Timeouts{std::chrono::milliseconds(5000), std::chrono::milliseconds(200)});
    RawClient client(server.port());
    client.send(std::string("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") + std::string("\0\0\0\x04\0\0\0\0\0", 9));
    EXPECT_TRUE(client.closed_by_peer());
}

TEST(Http1, AlmostThePrefaceIsHttp1) {
    RunningServer server(echo_router());
    RawClient client(server.port());
    // The first 18 bytes equal the preface and the difference comes after the blank line, so a
    // server that decided on the request line alone would start HTTP/2 here.
    client.send("PRI * HTTP/2.0\r\n\r\nXX\r\n\r\n");
    std::string received;
    EXPECT_TRUE(client.closed_by_peer(&received));
    // The status is left open; what counts is that the reply is HTTP/1.1 text and not an HTTP/2
    // frame.
    EXPECT_EQ(received.find("HTTP/1.1 "), 0u) << received;
}

}  // namespace
}  // namespace vorak::http
