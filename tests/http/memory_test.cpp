// What the server's memory costs: an idle connection little, and freed
// heap goes back to the system whatever freed it and whenever. Measured
// over loopback by the allocator's own figures (bytes in use, resident
// size); skipped under the sanitizers, whose allocator keeps memory its
// own way.

#include <malloc.h>
#include <sys/mman.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "http/memory.hpp"
#include "http/pages.hpp"
#include "http/trimmer.hpp"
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

constexpr std::size_t kMiB = 1024 * 1024;

// Heap the test fills itself in 1 KiB blocks, with a block left above them
// that keeps the allocator from shrinking its heap on its own.
class FilledHeap {
public:
    explicit FilledHeap(std::size_t bytes) : blocks_(bytes / 1024) {
        for (auto& block : blocks_) {
            block = static_cast<char*>(std::malloc(1024));
            std::memset(block, 1, 1024);
            asm volatile("" : : "r"(block) : "memory");  // the stores must happen
        }
        pin_ = static_cast<char*>(std::malloc(1024));
        asm volatile("" : : "r"(pin_) : "memory");
    }
    FilledHeap(const FilledHeap&) = delete;
    FilledHeap& operator=(const FilledHeap&) = delete;
    ~FilledHeap() {
        free_first(blocks_.size());
        std::free(pin_);
    }

    // Frees the lowest blocks still held, `bytes` of them.
    void free_first(std::size_t bytes) {
        const std::size_t until = std::min(blocks_.size(), freed_ + bytes / 1024);
        for (; freed_ < until; ++freed_) std::free(blocks_[freed_]);
    }

private:
    std::vector<char*> blocks_;
    std::size_t freed_ = 0;
    char* pin_ = nullptr;
};

// Whether the resident size falls to `bound` within a deadline generous
// enough for a busy machine (the trim runs at the lowest priority).
bool resident_falls_to(std::size_t bound) {
    const auto until = std::chrono::steady_clock::now() + 15s;
    while (resident_bytes() > bound && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(50ms);
    return resident_bytes() <= bound;
}

// Heap freed by anyone (here the test itself) goes back within seconds.
TEST(Memory, FreedHeapGoesBackToTheSystem) {
#ifdef VORAK_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocator";
#endif
    RunningServer server(ping_router());
    const std::size_t before = resident_bytes();
    FilledHeap heap(128 * kMiB);
    heap.free_first(128 * kMiB);
    ASSERT_GT(resident_bytes(), before + 96 * kMiB) << "the allocator handed the memory back by itself";
    EXPECT_TRUE(resident_falls_to(before + 32 * kMiB)) << resident_bytes() - before;
}

// Whatever came before, the idle size plus a little is what stays: freed
// heap smaller than any burst, and what a burst frees after a trim has run
// while the burst still held its memory.
TEST(Memory, WhatAnyBurstFreesGoesBack) {
#ifdef VORAK_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocator";
#endif
    struct Burst {
        const char* name;
        std::size_t bytes;
        std::size_t freed_while_held;  // freed, and trimmed, before the rest
    };
    const Burst bursts[] = {
        {"48 MiB", 48 * kMiB, 0},
        {"200 MiB, 110 MiB freed and trimmed first", 200 * kMiB, 110 * kMiB},
    };
    RunningServer server(ping_router());
    for (const Burst& burst : bursts) {
        const std::size_t before = resident_bytes();
        FilledHeap heap(burst.bytes);
        if (burst.freed_while_held != 0) {
            heap.free_first(burst.freed_while_held);
            ASSERT_TRUE(resident_falls_to(before + burst.bytes - burst.freed_while_held + 16 * kMiB))
                << burst.name << ": no trim while the burst held its memory";
        }
        heap.free_first(burst.bytes);
        EXPECT_TRUE(resident_falls_to(before + 16 * kMiB)) << burst.name << ": " << (resident_bytes() - before) / kMiB
                                                           << " MiB above the idle size";
    }
}

// Trimmed pages still count as free heap: once handed back, free heap that
// stays free is not trimmed again and again.
TEST(Memory, NoTrimAgainUntilMoreIsFreed) {
#ifdef VORAK_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocator";
#endif
    constexpr std::chrono::milliseconds kInterval{20};
    MemoryTrimmer trimmer(kInterval);
    const std::size_t before = resident_bytes();
    FilledHeap heap(64 * kMiB);
    heap.free_first(64 * kMiB);
    ASSERT_TRUE(resident_falls_to(before + 16 * kMiB));
    std::this_thread::sleep_for(5 * kInterval);  // a last look at what the trim left
    const std::size_t trims = trimmer.trims();
    ASSERT_GE(trims, 1u);
    std::this_thread::sleep_for(50 * kInterval);
    EXPECT_EQ(trimmer.trims(), trims);
}

// Whether each page of [data, data + size) is resident.
std::vector<bool> resident_pages(const char* data, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const std::size_t count = (reinterpret_cast<std::uintptr_t>(data) + size - first + page - 1) / page;
    std::vector<unsigned char> flags(count);
    EXPECT_EQ(mincore(reinterpret_cast<void*>(first), count * page, flags.data()), 0);
    std::vector<bool> resident;
    for (unsigned char flag : flags) resident.push_back((flag & 1) != 0);
    return resident;
}

// A request's input buffer hands its pages back as it goes, so that what a
// burst of refused uploads read through is not kept until the next trim;
// what the allocator keeps in a freed block's first bytes stays, and a small
// buffer is left alone.
TEST(Memory, AnInputBufferHandsBackItsPagesAsItGoes) {
    for (const std::size_t size : {std::size_t{16 * 1024}, std::size_t{64 * 1024}, std::size_t{2 * kMiB}}) {
        detail::PagesBackAllocator<char> allocator;
        char* buffer = allocator.allocate(size);
        std::memset(buffer, 'x', size);
        detail::hand_back_pages(buffer, size);
        const std::vector<bool> resident = resident_pages(buffer, size);
        // The allocator's links reach at most into the second page, and the
        // last page may be shared with the next block.
        const std::size_t gone = std::count(resident.begin() + 2, resident.end() - 1, false);
        EXPECT_EQ(gone, resident.size() - 3) << size << " bytes";
        EXPECT_EQ(std::string(buffer, 64), std::string(64, 'x')) << size << " bytes";
        allocator.deallocate(buffer, size);
    }
    std::string small(detail::kPagesBackFrom - 1, 'x');
    detail::hand_back_pages(small.data(), small.size());
    EXPECT_EQ(small, std::string(small.size(), 'x'));
}

}  // namespace
}  // namespace vorak::http
