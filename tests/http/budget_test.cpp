// The server's budget for request bodies holds while the bodies arrive:
// many uploads that begin while the server holds nothing never make it
// hold more than the budget. Over HTTP/1.1 an upload that cannot be held
// is answered 503 and its connection closes; over HTTP/2 a declared length
// that cannot be held is answered 503, and a body of no declared length
// waits, its windows shut, until the budget frees.

#include <chrono>
#include <memory>
#include <string>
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

Router echo_router() {
    Router router;
    router.merge({{{"POST", "/echo", [](Request& r) { return text_response(200, std::to_string(r.body.size())); }}}, {}});
    return router;
}

RunningServer budget_server(std::size_t budget = kBudget) {
    return RunningServer(echo_router(), Timeouts{10s, 10s, 10s}, BodyBudgets{kMaxConnectionBodyBytes, budget});
}

// Counts the answers: each must be the whole body's or the busy one.
struct Outcomes {
    int read = 0;
    int busy = 0;

    void count(const std::string& answer, const std::string& body) {
        if (answer.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 || answer == "200") {
            EXPECT_EQ(body, std::to_string(kUpload));
            ++read;
        } else {
            EXPECT_TRUE(answer.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0) == 0 || answer == "503") << answer;
            EXPECT_EQ(body, kBusy);
            ++busy;
        }
    }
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

// Every upload asks to go on (100-continue) before any body byte is sent:
// the declared lengths that fit are taken at once, the others refused.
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
        // The bodies come a quarter of each at a time.
        for (int part = 0; part < 4; ++part) {
            const std::string piece(kUpload / 4, 'a');
            for (RawClient* client : going_on) {
                send_ignoring_close(*client, chunked ? "6400\r\n" + piece + "\r\n" + (part == 3 ? "0\r\n\r\n" : "")
                                                     : piece);
            }
        }
        for (RawClient* client : going_on) {
            const std::string answer = client->read_answers(1);
            outcomes.count(answer, body_of(answer));
        }
        EXPECT_LE(server.peak_body_bytes(), kBudget) << "chunked " << chunked;
        EXPECT_EQ(outcomes.read + outcomes.busy, 40);
        EXPECT_GT(outcomes.read, 0) << "chunked " << chunked;
        if (!chunked) {
            EXPECT_EQ(outcomes.read, static_cast<int>(kBudget / kUpload));
        }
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
        for (auto id : ids[c]) outcomes.count(clients[c]->stream(id).status, clients[c]->stream(id).body);
    }
    EXPECT_LE(server.peak_body_bytes(), kBudget);
    EXPECT_EQ(outcomes.read, static_cast<int>(kBudget / kUpload));
    EXPECT_EQ(outcomes.busy, 64 - outcomes.read);
}

// A body of no declared length that the budget cannot hold waits for it;
// in the second case the frame it waits in is the one that ends it.
TEST(BodyBudget, Http2BodyWaitsWithItsWindowsShutUntilTheBudgetFrees) {
    struct Case {
        std::size_t budget;
        std::size_t more;
    };
    for (const Case& c : {Case{256 * 1024, 64 * 1024}, Case{240 * 1024, 32 * 1024}}) {
        auto server = budget_server(c.budget);
        H2Client waiting(server.port());
        const auto late = waiting.request("POST", "/echo", 16 * 1024, false);  // begins while nothing is held
        waiting.pump([] { return false; }, 200ms);

        H2Client holder(server.port());
        const auto big = holder.request("POST", "/echo", 200 * 1024, false);
        holder.pump([] { return false; }, 200ms);

        waiting.upload_more(late, c.more, true);  // more than the budget has left
        waiting.pump([] { return false; }, 300ms);
        EXPECT_FALSE(waiting.stream(late).closed) << c.budget;
        EXPECT_LE(server.peak_body_bytes(), c.budget);

        holder.upload_more(big, 0, true);
        holder.pump([&] { return holder.stream(big).closed; }, 5s);
        EXPECT_EQ(holder.stream(big).body, std::to_string(200 * 1024));
        waiting.pump([&] { return waiting.stream(late).closed; }, 5s);
        EXPECT_EQ(waiting.stream(late).status, "200") << c.budget;
        EXPECT_EQ(waiting.stream(late).body, std::to_string(16 * 1024 + c.more));
        EXPECT_LE(server.peak_body_bytes(), c.budget);
    }
}

}  // namespace
}  // namespace vorak::http
