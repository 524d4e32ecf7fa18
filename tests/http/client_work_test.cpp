// Work a client can cause without asking for anything it is served: header
// fields by the thousand, header lists refused again and again, floods of
// frames that carry nothing, streams reset as soon as they open. Each is
// bounded: a list by its fields, a connection by how often it does so,
// after which it gets GOAWAY (ENHANCE_YOUR_CALM) and nothing more of it
// is decoded. HTTP/2 frames are written by hand over a raw socket.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "h2_client.hpp"
#include "http/limits.hpp"
#include "running_server.hpp"

namespace vorak::http {
namespace {

using namespace std::chrono_literals;
using testing::H2Client;
using testing::RawClient;
using testing::RunningServer;

constexpr std::uint8_t kData = 0x0, kHeaders = 0x1, kRstStream = 0x3, kGoaway = 0x7, kWindowUpdate = 0x8;
constexpr std::uint8_t kEndStream = 0x1, kEndHeaders = 0x4;
constexpr std::uint32_t kEnhanceYourCalm = 0xb;

std::string frame(std::uint8_t type, std::uint8_t flags, std::uint32_t stream, const std::string& payload) {
    std::string out;
    const auto n = payload.size();
    out += {static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n), static_cast<char>(type),
            static_cast<char>(flags)};
    out += {static_cast<char>(stream >> 24), static_cast<char>(stream >> 16), static_cast<char>(stream >> 8),
            static_cast<char>(stream)};
    return out + payload;
}

std::string word(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

const std::string kPreface = std::string("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") + frame(0x4, 0, 0, "");

// HPACK: `:method` GET or POST, `:scheme` http and `:path` /, from the
// static table, and `:authority` x; then the field `a:` (empty value) put into the dynamic
// table; then `refs` one-byte references to it.
std::string fields(bool post, std::size_t refs, bool add_entry) {
    std::string block = {static_cast<char>(post ? 0x83 : 0x82), static_cast<char>(0x86), static_cast<char>(0x84),
                         0x01, 0x01, 'x'};
    if (add_entry) block += std::string{0x40, 0x01, 'a', 0x00};
    block += std::string(refs, static_cast<char>(0xbe));
    return block;
}

// Reads until the server's GOAWAY has come whole (or the server closed
// without one); its error code.
std::optional<std::uint32_t> goaway_code(RawClient& client) {
    std::string received;
    std::size_t at = 0;
    for (;;) {
        const auto more = client.read_some();
        if (more.empty()) return std::nullopt;
        received += more;
        while (at + 9 <= received.size()) {
            const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(received[at + i]); };
            const std::size_t length = (std::size_t{byte(0)} << 16) | (std::size_t{byte(1)} << 8) | byte(2);
            if (at + 9 + length > received.size()) break;
            if (byte(3) == kGoaway) {
                std::uint32_t code = 0;
                for (int i = 0; i < 4; ++i) code = (code << 8) | byte(9 + 4 + i);
                return code;
            }
            at += 9 + length;
        }
    }
}

struct CountingRouter {
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);

    Router router() const {
        Router r;
        r.merge({{{"GET", "/", [runs = runs](Request&) {
                       ++*runs;
                       return text_response(200, "ok");
                   }}},
                 {}});
        return r;
    }
};

std::vector<std::pair<std::string, std::string>> many_fields(std::size_t n) {
    return std::vector<std::pair<std::string, std::string>>(n, {"x-f", "1"});
}

// A list may hold kMaxHeaderFields fields (the pseudo-header fields aside)
// over either protocol; one more is 431, however few bytes they are.
TEST(HeaderFields, ListHoldsAtMostItsFieldsOverBothProtocols) {
    CountingRouter counting;
    RunningServer server(counting.router());
    for (const std::size_t n : {kMaxHeaderFields - 1, kMaxHeaderFields}) {
        H2Client client(server.port());
        // The client adds content-type to the fields given.
        const auto fits = client.request("GET", "/", 0, true, false, many_fields(n - 1));
        client.pump([&] { return client.stream(fits).closed; }, 5s);
        EXPECT_EQ(client.stream(fits).status, "200") << n;
    }
    H2Client client(server.port());
    const auto over = client.request("GET", "/", 0, true, false, many_fields(kMaxHeaderFields));
    client.pump([&] { return client.stream(over).closed; }, 5s);
    EXPECT_EQ(client.stream(over).status, "431");

    std::string lines;
    for (std::size_t i = 0; i + 1 < kMaxHeaderFields; ++i) lines += "X-F: 1\r\n";
    RawClient fits(server.port());
    fits.send("GET / HTTP/1.1\r\nHost: x\r\n" + lines + "\r\n");
    EXPECT_NE(fits.read_answers(1).find("200 OK"), std::string::npos);
    RawClient too_many(server.port());
    too_many.send("GET / HTTP/1.1\r\nHost: x\r\n" + lines + "X-F: 1\r\n\r\n");
    EXPECT_NE(too_many.read_answers(1).find("431"), std::string::npos);
}

// A header block of thousands of one-byte references ends the connection
// before its stream is worked on; so do streams refused for their lists
// again and again, and floods of frames that carry nothing.
TEST(ClientWork, ConnectionThatSendsWorkWithoutRequestsIsCalmedDown) {
    CountingRouter counting;
    RunningServer server(counting.router());
    struct Load {
        const char* what;
        std::string bytes;
    };
    std::string refused_lists;
    for (std::uint32_t id = 1; id < 2 * 40; id += 2) {
        refused_lists += frame(kHeaders, kEndHeaders | kEndStream, id, fields(false, kMaxHeaderFields + 1, id == 1));
    }
    std::string window_updates;
    for (int i = 0; i < 5000; ++i) window_updates += frame(kWindowUpdate, 0, 0, word(1));
    std::string empty_data = frame(kHeaders, kEndHeaders, 1, fields(true, 0, false));
    for (int i = 0; i < 5000; ++i) empty_data += frame(kData, 0, 1, "");
    const std::vector<Load> loads = {
        {"thousands of fields in one block", frame(kHeaders, kEndHeaders | kEndStream, 1, fields(false, 4000, true))},
        {"lists refused again and again", refused_lists},
        {"window updates", window_updates},
        {"empty data frames", empty_data},
    };
    for (const auto& load : loads) {
        RawClient client(server.port());
        client.send(kPreface + load.bytes);
        EXPECT_EQ(goaway_code(client), kEnhanceYourCalm) << load.what;
    }
    EXPECT_EQ(counting.runs->load(), 0);
}

// A stream reset in the same read as its request is never handed to a
// handler; a client that resets streams faster than it could have them
// served is sent away.
TEST(ClientWork, StreamsResetAtOnceAreNotWorkedOn) {
    CountingRouter counting;
    RunningServer server(counting.router());
    RawClient client(server.port());
    client.send(kPreface);
    std::string pairs;
    for (std::uint32_t id = 1; id < 2 * 50; id += 2) {
        pairs += frame(kHeaders, kEndHeaders | kEndStream, id, fields(false, 0, false));
        pairs += frame(kRstStream, 0, id, word(0x8));
    }
    // The same request, not reset, is served.
    client.send(pairs + frame(kHeaders, kEndHeaders | kEndStream, 101, fields(false, 0, false)));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(counting.runs->load(), 1);

    std::string flood;
    for (std::uint32_t id = 103; id < 103 + 2 * 400; id += 2) {
        flood += frame(kHeaders, kEndHeaders | kEndStream, id, fields(false, 0, false));
        flood += frame(kRstStream, 0, id, word(0x8));
    }
    client.send(flood);
    EXPECT_TRUE(goaway_code(client).has_value());
    // Only a pair that two reads split may have been served.
    EXPECT_LE(counting.runs->load(), 1 + static_cast<int>(flood.size() / 4096) + 1);
}

// A stream its client resets while its request waits for a worker is not
// run when a worker takes it.
TEST(ClientWork, StreamResetWhileQueuedIsNotRun) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    auto open = std::make_shared<std::atomic<bool>>(false);
    Router router;
    router.merge({{{"GET", "/", [runs](Request&) {
                       ++*runs;
                       return text_response(200, "ok");
                   }},
                   {"GET", "/wait", [open](Request&) {
                        while (!open->load()) std::this_thread::sleep_for(1ms);
                        return text_response(200, "ok");
                    }}},
                  {}});
    RunningServer server(std::move(router), {}, {}, 1);
    RawClient client(server.port());
    const std::string wait_path = {0x04, 0x05, '/', 'w', 'a', 'i', 't'};
    std::string block = fields(false, 0, false);
    block[2] = wait_path[0];
    block.insert(3, wait_path.substr(1));
    client.send(kPreface + frame(kHeaders, kEndHeaders | kEndStream, 1, block));
    std::this_thread::sleep_for(100ms);
    client.send(frame(kHeaders, kEndHeaders | kEndStream, 3, fields(false, 0, false)));
    std::this_thread::sleep_for(100ms);
    client.send(frame(kRstStream, 0, 3, word(0x8)));
    std::this_thread::sleep_for(100ms);
    open->store(true);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(runs->load(), 0);
}

}  // namespace
}  // namespace vorak::http
