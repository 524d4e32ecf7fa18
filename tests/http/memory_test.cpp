// What the server's memory costs: an idle connection little, and freed
// heap goes back to the system whatever freed it. Measured over loopback
// by the allocator's own figures (bytes in use, resident size); skipped
// under the sanitizers, whose allocator keeps memory its own way.

#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "http/memory.hpp"
#include "running_server.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define VORAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORAK_SANITIZED 1
#endif
#endif

namespace vorak::http {
namespace {

using namespace std::chrono_literals;
using testing::RunningServer;

constexpr int kConnections = 1000;

std::size_t heap_in_use() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

Router ping_router() {
    Router router;
    router.merge({{{"GET", "/ping", [](Request&) { return text_response(200, "pong"); }}}, {}});
    return router;
}

// A plain socket, so that the clients allocate nothing on the heap.
int connect_to(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until `complete` says the answer is in (or 5 s pass).
template <class Complete>
bool read_answer(int fd, Complete complete) {
    char data[4096];
    std::size_t size = 0;
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!complete(data, size) && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::recv(fd, data + size, sizeof data - size, 0);
        if (n <= 0) return false;
        size += static_cast<std::size_t>(n);
    }
    return complete(data, size);
}

bool http1_answer_in(const char* data, std::size_t size) {
    return std::string_view(data, size).find("\r\n\r\npong") != std::string_view::npos;
}

// The first frames of an HTTP/2 client: the preface, empty SETTINGS, and
// GET /ping as one HEADERS frame (HPACK: indexed :method GET and :scheme
// http, literal :path and :authority).
std::string http2_ping() {
    static constexpr char kBlock[] = "\x82\x86\x44\x05/ping\x41\x01x";
    const std::string block(kBlock, sizeof kBlock - 1);
    std::string bytes = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";
    bytes += std::string("\0\0\0\x04\0\0\0\0\0", 9);
    bytes += std::string("\0\0", 2) + static_cast<char>(block.size()) + std::string("\x01\x05\0\0\0\x01", 6) + block;
    return bytes;
}

// Whether a frame of stream 1 with END_STREAM has arrived.
bool http2_answer_in(const char* data, std::size_t size) {
    for (std::size_t at = 0; at + 9 <= size;) {
        const auto* frame = reinterpret_cast<const unsigned char*>(data + at);
        const std::size_t length = (frame[0] << 16) | (frame[1] << 8) | frame[2];
        const bool stream_one = frame[5] == 0 && frame[6] == 0 && frame[7] == 0 && frame[8] == 1;
        if (at + 9 + length > size) return false;
        if (stream_one && (frame[3] == 0x0 || frame[3] == 0x1) && (frame[4] & 0x1) != 0) return true;
        at += 9 + length;
    }
    return false;
}

// The heap bytes one connection holds once its request is answered.
template <class Complete>
double idle_bytes_per_connection(const std::string& request, Complete complete) {
    RunningServer server(ping_router());
    std::vector<int> fds;
    fds.reserve(kConnections);
    // A first round warms the server's pools of its own.
    for (int round = 0; round < 2; ++round) {
        for (int fd : fds) ::close(fd);
        fds.clear();
        std::this_thread::sleep_for(200ms);
        const std::size_t before = heap_in_use();
        for (int i = 0; i < kConnections; ++i) {
            const int fd = connect_to(server.port());
            EXPECT_GE(fd, 0);
            if (fd < 0) break;
            fds.push_back(fd);
            EXPECT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
            EXPECT_TRUE(read_answer(fd, complete)) << "connection " << i;
        }
        std::this_thread::sleep_for(200ms);  // answers sent, handlers done
        const std::size_t after = heap_in_use();
        if (round == 1) {
            for (int fd : fds) ::close(fd);
            return (static_cast<double>(after) - static_cast<double>(before)) / kConnections;
        }
    }
    return 0;
}

TEST(Memory, IdleHttp1ConnectionCostsAtMost16KiB) {
#ifdef VORAK_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocator";
#endif
    const double cost = idle_bytes_per_connection("GET /ping HTTP/1.1\r\nHost: x\r\n\r\n", http1_answer_in);
    RecordProperty("bytes_per_connection", static_cast<int>(cost));
    EXPECT_LE(cost, 16 * 1024);
}

TEST(Memory, IdleHttp2ConnectionCostsAtMost40KiB) {
#ifdef VORAK_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocator";
#endif
    const double cost = idle_bytes_per_connection(http2_ping(), http2_answer_in);
    RecordProperty("bytes_per_connection", static_cast<int>(cost));
    EXPECT_LE(cost, 40 * 1024);
}

// Heap freed by anyone (here the test itself) goes back within seconds.
// A block left above the freed ones keeps the allocator from shrinking
// its heap on its own.
TEST(Memory, FreedHeapGoesBackToTheSystem) {
#ifdef VORAK_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocator";
#endif
    RunningServer server(ping_router());
    const std::size_t before = resident_bytes();
    constexpr std::size_t kBlocks = 128 * 1024;  // 128 MiB of 1 KiB blocks
    std::vector<char*> blocks(kBlocks);
    for (auto& block : blocks) {
        block = static_cast<char*>(std::malloc(1024));
        std::memset(block, 1, 1024);
        asm volatile("" : : "r"(block) : "memory");  // the stores must happen
    }
    char* pin = static_cast<char*>(std::malloc(1024));
    asm volatile("" : : "r"(pin) : "memory");
    for (char* block : blocks) std::free(block);
    ASSERT_GT(resident_bytes(), before + 96 * 1024 * 1024) << "the allocator handed the memory back by itself";
    const auto until = std::chrono::steady_clock::now() + 8s;  // the trim runs at the lowest priority
    while (resident_bytes() > before + 32 * 1024 * 1024 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_LE(resident_bytes(), before + 32 * 1024 * 1024);
    std::free(pin);
}

}  // namespace
}  // namespace vorak::http
