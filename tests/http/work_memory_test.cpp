// What a handler makes of a request counts in the server's budget while
// the handler runs: the rows read from a body, by the allocator's real
// size, given back when the handler is done. A body whose rows the budget
// cannot hold is answered 503, one whose rows fit once another handler is
// done waits for that, and the arriving bodies leave handlers a quarter of
// the budget while one waits.

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "http/json_body.hpp"
#include "http/memory_account.hpp"
#include "http/work_memory.hpp"
#include "json/rows.hpp"
#include "running_server.hpp"

namespace work_sample {

struct RowsUpload {
    vorak::json::Rows data;
};

const vorak::json::RecordDescription<RowsUpload>& describe_record(std::type_identity<RowsUpload>) {
    static const vorak::json::RecordDescription<RowsUpload> description{"RowsUpload", {
        vorak::json::member("data", &RowsUpload::data),
    }};
    return description;
}

}  // namespace work_sample

namespace vorak::http {
namespace {

using namespace std::chrono_literals;
using detail::ServerBudget;
using detail::WorkMeter;
using testing::RawClient;
using testing::RunningServer;
using work_sample::RowsUpload;
using Clock = std::chrono::steady_clock;

const std::string kBusy = R"({"error":"Server busy; try again later"})";
constexpr std::size_t kRows = 8000;  // a body of some 120 KB
constexpr auto kHeld = 600ms;       // how long /held keeps its rows

std::string rows_body(std::size_t rows) {
    std::string body = R"({"data":[)";
    for (std::size_t i = 0; i < rows; ++i) body += (i == 0 ? "" : ",") + std::string(R"({"close":)") + std::to_string(100 + i % 97) + ".25}";
    return body + "]}";
}

#ifndef __SANITIZE_ADDRESS__
// The heap in use as the allocator counts it, apart from any meter (the
// sanitizers' allocator keeps its own).
std::size_t heap_in_use() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}
#endif

// /rows answers how many rows its body held; /held keeps them a while first.
Router rows_router() {
    const auto read_rows = [](Request& request, std::chrono::milliseconds hold) {
        auto body = read_json_request<RowsUpload>(request);
        if (auto* refused = std::get_if<Response>(&body)) return std::move(*refused);
        std::this_thread::sleep_for(hold);
        return text_response(200, std::to_string(std::get<RowsUpload>(body).data.size()));
    };
    Router router;
    router.merge({{{"POST", "/rows", [read_rows](Request& r) { return read_rows(r, 0ms); }},
                   {"POST", "/held", [read_rows](Request& r) { return read_rows(r, kHeld); }}},
                  {}});
    return router;
}

RunningServer rows_server(std::size_t budget) {
    return RunningServer(rows_router(), Timeouts{10s, 10s, 10s}, BodyBudgets{kMaxConnectionBodyBytes, budget});
}

std::string post(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string status_and_body(const std::string& answer) {
    const auto end = answer.find("\r\n\r\n");
    return answer.substr(9, 3) + " " + (end == std::string::npos ? "" : answer.substr(end + 4));
}

// The budget is given back just after the answer goes.
bool budget_empties(const RunningServer& server) {
    for (const auto until = Clock::now() + 2s; Clock::now() < until; std::this_thread::sleep_for(10ms)) {
        if (server.charged_bytes() == 0) return true;
    }
    return false;
}

// What the rows of `body` take at most while read, as a run charges them.
std::size_t charged_for_rows(const std::string& body) {
    ServerBudget budget(kMaxServerBodyBytes);
    {
        WorkMeter meter(budget);
        EXPECT_TRUE(json::read_json_body<RowsUpload>(body).ok());
    }
    return budget.peak();
}

// The budget holds what the run holds beyond its allowance, as the
// allocator itself counts it, in whole steps and at most two ahead (it
// gives back only what passes a spare step); what the run frees of
// another's counts against what it took, and all of it goes back when the
// run ends.
TEST(WorkMeter, ChargesWhatARunHoldsByItsRealSizeAndGivesItBack) {
    const std::string body = rows_body(kRows);
    auto elsewhere = std::make_unique<std::string>(512 * 1024, 'x');
    ServerBudget budget(kMaxServerBodyBytes);
    {
        WorkMeter meter(budget);
#ifndef __SANITIZE_ADDRESS__
        const std::size_t heap_before = heap_in_use();
#endif
        auto rows = std::make_unique<json::ReadResult<RowsUpload>>(json::read_json_body<RowsUpload>(body));
        ASSERT_TRUE(rows->ok());
        ASSERT_EQ(rows->value().data.size(), kRows);
        const std::size_t held = budget.held();
        const auto live = static_cast<std::size_t>(meter.live());
        EXPECT_GT(held, body.size());
        EXPECT_GE(held + WorkMeter::kAllowance, live);
        EXPECT_LE(held + WorkMeter::kAllowance, live + 2 * WorkMeter::kStep);
#ifndef __SANITIZE_ADDRESS__
        // The allocator's own count of the same bytes (its chunk headers apart).
        const double grown = static_cast<double>(heap_in_use() - heap_before);
        EXPECT_NEAR(static_cast<double>(meter.live()), grown, 1024.0 + grown / 100);
#endif
        rows.reset();
        EXPECT_LE(budget.held(), 2 * WorkMeter::kStep);

        auto taken = std::make_unique<std::string>(512 * 1024, 'y');
        EXPECT_GE(budget.held(), 512 * 1024 - WorkMeter::kAllowance);
        elsewhere.reset();
        EXPECT_LE(budget.held(), 2 * WorkMeter::kStep);
        EXPECT_EQ(meter.uncharged(), 0u);
    }
    EXPECT_EQ(budget.held(), 0u);
    EXPECT_EQ(WorkMeter::current(), nullptr);
}

// A body's reading that the budget cannot hold stops and frees what it
// built: answered 503 when the room never comes, read once it has come.
TEST(WorkMeter, AReadingTheBudgetCannotHoldStopsAndIsReadOnceThereIsRoom) {
    const std::string body = rows_body(kRows);
    const std::size_t need = charged_for_rows(body);
    {
        ServerBudget budget(need / 2);
        WorkMeter meter(budget);
        int readings = 0;
        const auto began = Clock::now();
        const auto busy = read_within_budget(body.size(), [&](const bool* stop) {
            ++readings;
            json::read_json_body<RowsUpload>(body, stop);
        });
        ASSERT_TRUE(busy.has_value());
        EXPECT_EQ(busy->status, 503u);
        EXPECT_EQ(busy->body, kBusy);
        // Twice what it reached is more than the whole budget: no wait.
        EXPECT_EQ(readings, 1);
        EXPECT_LT(Clock::now() - began, 1s);
        EXPECT_LE(budget.held(), WorkMeter::kStep);
    }
    {
        // Room held elsewhere, given back while the reading waits.
        ServerBudget budget(2 * need);
        ASSERT_TRUE(budget.take_work(2 * need - need / 4, false));
        std::thread freeing([&] {
            std::this_thread::sleep_for(300ms);
            budget.give_back(2 * need - need / 4);
        });
        std::size_t rows = 0;
        int readings = 0;
        const auto began = Clock::now();
        std::optional<Response> busy;
        {
            WorkMeter meter(budget);
            busy = read_within_budget(body.size(), [&](const bool* stop) {
                ++readings;
                rows = json::read_json_body<RowsUpload>(body, stop).value().data.size();
            });
        }
        freeing.join();
        EXPECT_FALSE(busy.has_value());
        EXPECT_EQ(rows, kRows);
        EXPECT_GE(readings, 2);
        EXPECT_GE(Clock::now() - began, 300ms);
        EXPECT_EQ(budget.held(), 0u);
    }
    // Outside a run nothing is metered and nothing stops.
    std::size_t rows = 0;
    EXPECT_FALSE(read_within_budget(body.size(), [&](const bool* stop) {
        EXPECT_EQ(stop, nullptr);
        rows = json::read_json_body<RowsUpload>(body, stop).value().data.size();
    }));
    EXPECT_EQ(rows, kRows);
}

// The same body, over the server: answered 503 where its rows cannot be
// held beside it, read where they can, and the budget empty after each.
TEST(WorkMemory, RowsTheBudgetCannotHoldAreAnswered503AndTheSameBodyIsReadWhereTheyFit) {
    const std::string body = rows_body(kRows);
    const std::size_t need = charged_for_rows(body);
    struct Case {
        std::size_t budget;
        std::string answer;
    };
    for (const Case& c : {Case{need / 2 + body.size(), "503 " + kBusy}, Case{4 * need, "200 " + std::to_string(kRows)}}) {
        auto server = rows_server(c.budget);
        RawClient client(server.port());
        client.send(post("/rows", body));
        EXPECT_EQ(status_and_body(client.read_answers(1)), c.answer) << c.budget;
        EXPECT_TRUE(budget_empties(server)) << server.charged_bytes();
        EXPECT_LE(server.peak_charged_bytes(), c.budget);
        // The connection goes on.
        client.send(post("/rows", R"({"data":[{"close":1}]})"));
        EXPECT_EQ(status_and_body(client.read_answers(1)), "200 1");
    }
}

// Two bodies whose rows fit one at a time: the second's reading waits for
// the first handler to let its rows go, and both are answered.
TEST(WorkMemory, RowsThatFitOnceAnotherHandlerIsDoneWaitForIt) {
    const std::string body = rows_body(kRows);
    const std::size_t need = charged_for_rows(body);
    auto server = rows_server(need + need / 2 + 2 * body.size());
    RawClient first(server.port());
    first.send(post("/held", body));
    std::this_thread::sleep_for(200ms);
    const auto began = Clock::now();
    RawClient second(server.port());
    second.send(post("/rows", body));
    EXPECT_EQ(status_and_body(second.read_answers(1)), "200 " + std::to_string(kRows));
    EXPECT_GE(Clock::now() - began, kHeld - 200ms - 50ms);
    EXPECT_EQ(status_and_body(first.read_answers(1)), "200 " + std::to_string(kRows));
    EXPECT_TRUE(budget_empties(server)) << server.charged_bytes();
}

// While a handler's work waits for room, the accounts may take three
// quarters of the budget; handlers' work may take all of it, and past it
// only what cannot stop, into the overdraft.
TEST(WorkMemory, AccountsLeaveAQuarterToHandlersThatWaitForRoom) {
    constexpr std::size_t kLimit = 1024 * 1024;
    ServerBudget budget(kLimit);
    EXPECT_TRUE(budget.take(kLimit / 2, false));
    budget.want_work(kLimit / 2 + 1);
    EXPECT_FALSE(budget.has_room_wanted());
    EXPECT_FALSE(budget.take(kLimit / 4 + 1, false));
    EXPECT_TRUE(budget.take(kLimit / 4, false));
    EXPECT_TRUE(budget.has_room_for_work(kLimit / 4));
    EXPECT_FALSE(budget.has_room_for_work(kLimit / 4 + 1));
    budget.unwant_work(kLimit / 2 + 1);
    EXPECT_TRUE(budget.has_room_wanted());
    // No handler waits: the accounts may take the rest.
    EXPECT_TRUE(budget.take(kLimit / 8, false));
    EXPECT_FALSE(budget.take_work(kLimit / 8 + 1, false));
    EXPECT_TRUE(budget.take_work(kLimit / 8, false));
    EXPECT_FALSE(budget.take_work(ServerBudget::kOverdraftBytes + 1, true));
    EXPECT_TRUE(budget.take_work(ServerBudget::kOverdraftBytes, true));
    EXPECT_EQ(budget.held(), kLimit + ServerBudget::kOverdraftBytes);
}

}  // namespace
}  // namespace vorak::http
