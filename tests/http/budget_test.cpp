// The server's budget holds while the bodies arrive: the accounts count
// what the bodies and their read buffers hold, taken as the bytes come
// (not what a length declares), so many uploads that begin while the
// server holds nothing never make it hold more than the budget, and a
// client that declares much and sends little locks nobody out. An upload
// that cannot be held waits a moment for room, then is answered 503: over
// HTTP/1.1 its connection closes, over HTTP/2 its stream is reset.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "h2_client.hpp"
#include "running_server.hpp"

namespace vorak::http {
namespace {

using namespace std::chrono_literals;
using testing::H2Client;
using testing::RawClient;
using testing::RunningServer;

constexpr std::size_t kBudget = 1024 * 1024;
constexpr std::size_t kUpload = 100 * 1024;
const std::string kBusy = R"({"error":"Server busy; try again later"})";
// What the HTTP/2 library and answers already made may take past the budget.
constexpr std::size_t kOverdraft = 64 * 1024;

Router echo_router() {
    Router router;
    router.merge({{{"POST", "/echo", [](Request& r) { return text_response(200, std::to_string(r.body.size())); }}}, {}});
    return router;
}

RunningServer budget_server(std::size_t budget = kBudget, std::size_t connection = kMaxConnectionBodyBytes) {
    return RunningServer(echo_router(), Timeouts{10s, 10s, 10s}, BodyBudgets{connection, budget});
}

// Counts the answers: each must be the whole body's, the busy one, or
// (for an upload that stalled while the budget was full) 408 over HTTP/1.1
// and the stream refused over HTTP/2.
struct Outcomes {
    int read = 0;
    int busy = 0;
    int shed = 0;

    void count(const std::string& answer, const std::string& body, std::uint32_t reset = 0) {
        if (answer.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 || answer == "200") {
            EXPECT_EQ(body, std::to_string(kUpload));
            ++read;
        } else if (answer.rfind("HTTP/1.1 408 Request Timeout\r\n", 0) == 0 ||
                   (answer.empty() && reset == NGHTTP2_REFUSED_STREAM)) {
            ++shed;
        } else {
            EXPECT_TRUE(answer.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0) == 0 || answer == "503") << answer << " reset " << reset;
            EXPECT_EQ(body, kBusy);
            ++busy;
        }
    }
    int total() const { return read + busy + shed; }
};

// A refused client's connection may close under what it still sends.
void send_ignoring_close(RawClient& client, const std::string& bytes) {
    try {
        client.send(bytes);
    } catch (const boost::system::system_error&) {
    }
}

std::string body_of(const std::string& answer) {
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}

// Every upload asks to go on (100-continue) before any body byte is sent;
// the bodies come side by side, more of them than the budget holds.
TEST(BodyBudget, ConcurrentHttp1UploadsNeverHoldMoreThanTheBudget) {
    for (const bool chunked : {false, true}) {
        auto server = budget_server();
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < 40; ++i) {
            clients.push_back(std::make_unique<RawClient>(server.port()));
            clients.back()->send(std::string("POST /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n") +
                                 (chunked ? "Transfer-Encoding: chunked\r\n\r\n"
                                          : "Content-Length: " + std::to_string(kUpload) + "\r\n\r\n"));
        }
        Outcomes outcomes;
        std::vector<RawClient*> going_on;
        for (auto& client : clients) {
            const std::string first = client->read_answers(1);
            if (first.rfind("HTTP/1.1 100 Continue\r\n", 0) == 0) {
                going_on.push_back(client.get());
            } else {
                outcomes.count(first, body_of(first));
            }
        }
        // Each answer is read as soon as it comes: a refused client's
        // connection closes while the others still send.
        std::vector<std::string> answers(going_on.size());
        std::vector<std::thread> readers;
        for (std::size_t i = 0; i < going_on.size(); ++i) {
            readers.emplace_back([&, i] { answers[i] = going_on[i]->read_answers(1); });
        }
        // The bodies come a quarter of each at a time.
        for (int part = 0; part < 4; ++part) {
            const std::string piece(kUpload / 4, 'a');
            for (RawClient* client : going_on) {
                send_ignoring_close(*client, chunked ? "6400\r\n" + piece + "\r\n" + (part == 3 ? "0\r\n\r\n" : "")
                                                     : piece);
            }
        }
        for (auto& reader : readers) reader.join();
        for (const auto& answer : answers) outcomes.count(answer, body_of(answer));
        EXPECT_LE(server.peak_charged_bytes(), kBudget + kOverdraft) << "chunked " << chunked;
        EXPECT_EQ(outcomes.total(), 40);
        EXPECT_GT(outcomes.read, 0) << "chunked " << chunked;
        EXPECT_EQ(server.charged_bytes(), 0u) << "chunked " << chunked;
    }
}

// Every stream's headers and body come before any stream ends.
TEST(BodyBudget, ConcurrentHttp2UploadsOfDeclaredLengthNeverHoldMoreThanTheBudget) {
    auto server = budget_server();
    std::vector<std::unique_ptr<H2Client>> clients;
    std::vector<std::vector<std::int32_t>> ids;
    for (int c = 0; c < 8; ++c) {
        clients.push_back(std::make_unique<H2Client>(server.port()));
        ids.emplace_back();
        for (int s = 0; s < 8; ++s) {
            ids.back().push_back(clients.back()->request("POST", "/echo", kUpload, false, true));
        }
        clients.back()->pump([] { return false; }, 20ms);
    }
    for (std::size_t c = 0; c < clients.size(); ++c) {
        for (auto id : ids[c]) clients[c]->upload_more(id, 0, true);
    }
    const auto until = std::chrono::steady_clock::now() + 10s;
    for (bool all_closed = false; !all_closed && std::chrono::steady_clock::now() < until;) {
        all_closed = true;
        for (std::size_t c = 0; c < clients.size(); ++c) {
            auto& client = *clients[c];
            auto closed = [&] {
                for (auto id : ids[c]) if (!client.stream(id).closed) return false;
                return true;
            };
            client.pump(closed, 10ms);
            all_closed = all_closed && closed();
        }
    }
    Outcomes outcomes;
    for (std::size_t c = 0; c < clients.size(); ++c) {
        for (auto id : ids[c]) {
            const auto& stream = clients[c]->stream(id);
            outcomes.count(stream.status, stream.body, stream.error_code);
        }
    }
    EXPECT_LE(server.peak_charged_bytes(), kBudget + kOverdraft);
    EXPECT_GT(outcomes.read, 0);
    EXPECT_EQ(outcomes.total(), 64);
}

// Uploads that declare much and send little hold only what they sent, so
// another client's requests with bodies are answered as usual, over both
// protocols, with and without a declared length.
TEST(BodyBudget, DeclaredLengthsTakeOnlyTheBytesThatArrive) {
    auto server = budget_server(1024 * 1024);
    std::vector<std::unique_ptr<RawClient>> holders;
    for (int i = 0; i < 16; ++i) {  // 16 x 2 MiB declared against a 1 MiB budget
        holders.push_back(std::make_unique<RawClient>(server.port()));
        holders.back()->send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2097152\r\n\r\n" + std::string(1000, 'a'));
    }
    H2Client h2_holder(server.port());
    h2_holder.request("POST", "/echo", 1000, false, true);
    h2_holder.request("POST", "/echo", 1000, false, false);
    h2_holder.pump([] { return false; }, 200ms);

    RawClient other(server.port());
    other.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 93\r\n\r\n" + std::string(93, 'a'));
    const std::string answer = other.read_answers(1);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_EQ(body_of(answer), "93");
    H2Client h2_other(server.port());
    const auto with_length = h2_other.request("POST", "/echo", 93, true, true);
    const auto without = h2_other.request("POST", "/echo", 93, true, false);
    h2_other.pump([&] { return h2_other.stream(with_length).closed && h2_other.stream(without).closed; }, 5s);
    EXPECT_EQ(h2_other.stream(with_length).body, "93");
    EXPECT_EQ(h2_other.stream(without).body, "93");
    EXPECT_LT(server.peak_charged_bytes(), 1024u * 1024);
}

// Bodies that together pass the connection's budget all complete: the
// windows go to the streams in turn, as the ones before are answered.
TEST(BodyBudget, Http2UploadsBeyondTheConnectionBudgetAllComplete) {
    struct Case {
        std::size_t connection;
        int streams;
        std::size_t upload;
        bool declared;
    };
    for (const Case& c : {Case{kMaxConnectionBodyBytes, 8, 1100 * 1024, false}, Case{kMaxConnectionBodyBytes, 5, 2 * 1024 * 1024, true},
                          Case{kMaxConnectionBodyBytes, 16, 600 * 1024, false}, Case{512 * 1024, 8, 200 * 1024, false},
                          Case{512 * 1024, 8, 200 * 1024, true}}) {
        auto server = budget_server(kMaxServerBodyBytes, c.connection);
        H2Client client(server.port());
        std::vector<std::int32_t> ids;
        for (int i = 0; i < c.streams; ++i) ids.push_back(client.request("POST", "/echo", c.upload, true, c.declared));
        client.pump([&] {
            for (auto id : ids) if (!client.stream(id).closed) return false;
            return true;
        }, 10s);
        for (auto id : ids) EXPECT_EQ(client.stream(id).body, std::to_string(c.upload)) << c.streams << " x " << c.upload;
        EXPECT_EQ(server.charged_bytes(), 0u);
    }
}

// A body a little over the limit is read through a small buffer and holds
// nothing more; the route answers it 413 and the connection goes on.
TEST(BodyBudget, DroppedBodyHoldsOnlyASmallBuffer) {
    auto server = budget_server(64 * 1024);
    RawClient client(server.port());
    const std::size_t length = 3 * 1024 * 1024;
    client.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" +
                std::string(length / 2, 'a'));
    std::this_thread::sleep_for(200ms);
    EXPECT_LE(server.charged_bytes(), 4u * 1024);
    client.send(std::string(length - length / 2, 'a'));
    const std::string answer = client.read_answers(1);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer.substr(0, 200);
    EXPECT_EQ(body_of(answer), "0");  // the echo sees no body; a JSON route answers 413
    client.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc");
    EXPECT_EQ(body_of(client.read_answers(1)), "3");
}

}  // namespace
}  // namespace vorak::http
