// What a connection holds counts in its account as it is taken: nothing for
// a body before its bytes come, HTTP/2 header lists within a share of the
// connection, unsent answers that shut a connection's new streams out until
// its client reads. When the server's budget is full, a request that needs
// room waits while holders that stalled are shed for it; one that keeps
// sending is never shed, and a small request fits in what every connection
// has uncounted.

#include <atomic>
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
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBudget = 512 * 1024;
constexpr std::size_t kDeclared = 512 * 1024;  // by a holder, that sends
constexpr std::size_t kHeld = 400 * 1024;      // most of the budget
constexpr std::size_t kNeedy = 200 * 1024;     // an upload past what is left
const std::string kBusy = R"({"error":"Server busy; try again later"})";
// What the HTTP/2 library and answers already made may take past the budget.
constexpr std::size_t kOverdraft = 64 * 1024;

Router account_router() {
    Router router;
    router.merge({{{"POST", "/echo", [](Request& r) { return text_response(200, std::to_string(r.body.size())); }},
                   {"GET", "/big", [](Request&) { return text_response(200, std::string(256 * 1024, 'b')); }}},
                  {}});
    return router;
}

RunningServer account_server(std::size_t budget = kBudget) {
    return RunningServer(account_router(), Timeouts{20s, 20s, 20s}, BodyBudgets{kMaxConnectionBodyBytes, budget});
}

std::string post(std::size_t length) {
    return "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" +
           std::string(length, 'a');
}

std::string body_of(const std::string& answer) {
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}

double seconds_since(Clock::time_point began) { return std::chrono::duration<double>(Clock::now() - began).count(); }

// A chunked upload's header takes nothing; a body's room follows the bytes
// that came, not the length declared.
TEST(Account, NothingIsChargedBeforeABodyByteComes) {
    auto server = account_server(16 * 1024 * 1024);
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 32; ++i) {
        clients.push_back(std::make_unique<RawClient>(server.port()));
        clients.back()->send("POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(server.charged_bytes(), 0u);

    // 64 streams each declaring 16 KiB and sending one byte: a first part each.
    H2Client h2(server.port());
    for (int i = 0; i < 64; ++i) h2.request("POST", "/echo", 1, false, false, {{"content-length", "16384"}});
    h2.pump([] { return false; }, 300ms);
    EXPECT_LE(server.charged_bytes(), 64u * 4 * 1024);

    const std::size_t before = server.charged_bytes();
    RawClient declared(server.port());
    declared.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2097152\r\n\r\n" + std::string(100 * 1024, 'a'));
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(server.charged_bytes(), before + 90 * 1024);
    EXPECT_LE(server.charged_bytes(), before + 2 * 100 * 1024 + 8 * 1024);
}

// A holder of nearly all the budget that stalls for two seconds is shed
// (408 and close over HTTP/1.1, its stream refused over HTTP/2), and the
// upload that waited for its room is read.
TEST(Account, HolderThatStalledIsShedForARequestThatNeedsRoom) {
    for (const bool h2_holder : {false, true}) {
        auto server = account_server();
        RawClient h1_holder(server.port());
        H2Client h2(server.port());
        std::int32_t held = 0;
        if (h2_holder) {
            held = h2.request("POST", "/echo", kHeld, false);
            h2.pump([] { return false; }, 300ms);
        } else {
            h1_holder.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(kDeclared) + "\r\n\r\n" +
                           std::string(kHeld, 'a'));
            std::this_thread::sleep_for(300ms);
        }
        EXPECT_GT(server.charged_bytes(), kBudget - kNeedy) << h2_holder;

        const auto began = Clock::now();
        if (h2_holder) {
            RawClient needy(server.port());
            needy.send(post(kNeedy));
            EXPECT_EQ(body_of(needy.read_answers(1)), std::to_string(kNeedy));
            h2.pump([&] { return h2.stream(held).closed; }, 5s);
            EXPECT_EQ(h2.stream(held).error_code, static_cast<std::uint32_t>(NGHTTP2_REFUSED_STREAM))
                << h2.stream(held).status << " " << h2.stream(held).body << " " << h2.peer_closed();
        } else {
            const auto needy = h2.request("POST", "/echo", kNeedy, true);
            h2.pump([&] { return h2.stream(needy).closed; }, 6s);
            EXPECT_EQ(h2.stream(needy).body, std::to_string(kNeedy));
            std::string received;
            EXPECT_TRUE(h1_holder.closed_by_peer(&received));
            EXPECT_EQ(received.rfind("HTTP/1.1 408 Request Timeout\r\n", 0), 0u) << received;
        }
        EXPECT_LT(seconds_since(began), 4.0) << h2_holder;
        EXPECT_LE(server.peak_charged_bytes(), kBudget + kOverdraft);
    }
}

// A holder that keeps sending keeps its room: a small request beside it is
// answered at once, one that needs room is answered 503, and the holder's
// upload completes.
TEST(Account, HolderThatKeepsSendingIsNeverShed) {
    auto server = account_server();
    RawClient holder(server.port());
    holder.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(kDeclared) + "\r\n\r\n" +
                           std::string(kHeld, 'a'));
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> sent{kHeld};
    std::thread trickle([&] {
        while (!stop) {
            holder.send("a");
            ++sent;
            std::this_thread::sleep_for(100ms);
        }
    });
    std::this_thread::sleep_for(300ms);

    auto began = Clock::now();
    RawClient small(server.port());
    small.send(post(3));
    EXPECT_EQ(body_of(small.read_answers(1)), "3");
    EXPECT_LT(seconds_since(began), 1.0);

    began = Clock::now();
    RawClient needy(server.port());
    needy.send(post(kNeedy));
    std::string received;
    EXPECT_TRUE(needy.closed_by_peer(&received));
    EXPECT_EQ(received.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u) << received.substr(0, 100);
    EXPECT_EQ(body_of(received), kBusy);
    EXPECT_LT(seconds_since(began), 4.0);

    stop = true;
    trickle.join();
    holder.send(std::string(kDeclared - sent, 'a'));
    EXPECT_EQ(body_of(holder.read_answers(1)), std::to_string(kDeclared));
}

// The header lists of one connection's open streams hold a share of it:
// streams past it are refused while the connection goes on.
TEST(Account, Http2HeaderListsPastTheConnectionShareAreRefused) {
    auto server = account_server(kMaxServerBodyBytes);
    H2Client client(server.port());
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 8; ++i) {
        ids.push_back(client.request("POST", "/echo", 0, false, false,
                                     {{"content-length", "1"}, {"x-pad", std::string(15000, 'p')}}));
    }
    client.pump([] { return false; }, 300ms);
    int refused = 0;
    for (auto id : ids) {
        if (client.stream(id).closed) {
            EXPECT_EQ(client.stream(id).error_code, static_cast<std::uint32_t>(NGHTTP2_REFUSED_STREAM));
            ++refused;
        }
    }
    EXPECT_EQ(refused, 4);
    const auto small = client.request("POST", "/echo", 3, true);
    client.pump([&] { return client.stream(small).closed; }, 5s);
    EXPECT_EQ(client.stream(small).body, "3") << client.stream(small).status << " " << client.stream(small).error_code;
    EXPECT_LE(server.charged_bytes(), 64u * 1024);
}

// Answers a client does not take count until they go: past the
// connection's share its new streams are refused, and once it reads they
// go out and the account is empty again.
TEST(Account, Http2UnsentAnswersRefuseNewStreamsUntilTheClientReads) {
    auto server = account_server(16 * 1024 * 1024);
    H2Client client(server.port(), {{NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, 0}});
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(client.request("GET", "/big"));
    client.pump([&] {
        for (auto id : ids) if (client.stream(id).status.empty()) return false;
        return true;
    }, 5s);
    EXPECT_GE(server.charged_bytes(), 4u * 256 * 1024 - 64 * 1024);  // less what a connection has uncounted
    const auto refused = client.request("GET", "/big");
    client.pump([&] { return client.stream(refused).closed; }, 5s);
    EXPECT_EQ(client.stream(refused).error_code, static_cast<std::uint32_t>(NGHTTP2_REFUSED_STREAM));

    client.settings({{NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, 1u << 20}});
    client.pump([&] {
        for (auto id : ids) if (!client.stream(id).closed) return false;
        return true;
    }, 5s);
    for (auto id : ids) EXPECT_EQ(client.stream(id).body.size(), 256u * 1024);
    const auto again = client.request("GET", "/big");
    client.pump([&] { return client.stream(again).closed; }, 5s);
    EXPECT_EQ(client.stream(again).body.size(), 256u * 1024);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.charged_bytes(), 0u);
}

}  // namespace
}  // namespace vorak::http
