// `vorak serve` as a process: its console output and its fatal paths.

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace vorak::server::testing {
namespace {

// Each test runs the `vorak serve` binary through a shell in a temporary folder and judges it by
// exit status, redirected output, HTTP answers or the database it leaves. command() builds the
// command line; run() waits for that process to end, while start() leaves it in the background and
// notes its pid for the destructor to kill. Ports come from free_port(), which binds port 0 so
// that the system picks one and closes the acceptor on return, so the number is not reserved.
// Tests that need a catalog call with_default_catalog() before launching.
std::uint16_t free_port() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ServeBinary : public ::testing::Test {
protected:
    // A working folder with models/catalog.json, as a fresh install has.
    void with_default_catalog() {
        std::filesystem::create_directories(dir_.file("models"));
        std::filesystem::copy_file(std::filesystem::path(VORAK_SOURCE_DIR) / "models/catalog.json",
                                   dir_.file("models/catalog.json"));
    }

    std::string command(const std::string& env, std::uint16_t port, const std::string& tag) const {
        // The shell changes folder first, so relative paths such as vorak.db and
        // models/catalog.json resolve inside the test's folder. `env -u` drops settings inherited
        // from the developer's shell before those in env apply, and `exec` replaces the shell with
        // the server instead of leaving a parent around it.
        return "cd '" + dir_.file("").string() + "' && exec env -u VORAK_UPDATE_SERVER -u VORAK_CATALOG_PATH " + env +
               " '" VORAK_BINARY "' serve --port " + std::to_string(port) + " >" + tag + ".out 2>" + tag + ".err";
    }

    // Runs to its end; answers the exit status.
    int run(const std::string& env, std::uint16_t port, const std::string& tag = "run") const {
        const int status = std::system(command(env, port, tag).c_str());
        // system() returns a wait status, not an exit code: on Linux an exit with 1 arrives as
        // 256. A process ended by a signal has no exit code and gives -1, which matches no status
        // expected here.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts in the background and waits for the banner's last line.
    void start(const std::string& env, std::uint16_t port, const std::string& tag) {
        // `$!` is the pid of the background subshell, and since command() ends in `exec`, that is
        // the server's own pid. Without `exec`, a kill could hit the shell and leave the server
        // running.
        ASSERT_EQ(std::system(("(" + command(env, port, tag) + ") & echo $! > '" + dir_.file(tag + ".pid").string() + "'").c_str()), 0);
        // Polls for at most 200 x 50 ms, about 10 seconds. A timeout is not reported here; it
        // shows up in the caller's expectations.
        for (int i = 0; i < 200 && read_file(dir_.file(tag + ".out")).find("Start Stripe checkout") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        pids_.push_back(std::stoi(read_file(dir_.file(tag + ".pid"))));
    }

    ~ServeBinary() override {
        // A destructor body runs before the members are destroyed, so the signal is sent while
        // dir_ still exists.
        for (int pid : pids_) kill(pid, SIGKILL);
    }

    std::string out(const std::string& tag = "run") const { return read_file(dir_.file(tag + ".out")); }
    std::string err(const std::string& tag = "run") const { return read_file(dir_.file(tag + ".err")); }

    db::testing::TempDir dir_;
    std::vector<int> pids_;
};

TEST_F(ServeBinary, StartsWithItsConsoleLinesAndAnswersBothProtocols) {
    with_default_catalog();
    const auto port = free_port();
    // The interval is written with a plus sign and must come out as 60s in the console line below.
    start("VORAK_DB_PATH=vorak.db VORAK_UPDATE_SERVER=http://127.0.0.1:9 VORAK_UPDATE_INTERVAL=+60", port, "up");
    const std::string text = out("up");
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind("[catalog] Loaded v1.0.0 with 51 families, ", 0), 0u) << text;
    // The search string ends with the banner's first character, so nothing may be printed between
    // the updater line and the banner.
    EXPECT_NE(text.find(" from models/catalog.json\n[updater] Background auto-update enabled (check every 60s)\n\u2554"),
              std::string::npos) << text;
    EXPECT_NE(text.find("Listening on http://0.0.0.0:" + std::to_string(port) + "\n"), std::string::npos);
    EXPECT_EQ(call(port, Protocol::http1, "GET", "/health").body, R"({"status":"ok"})");
    EXPECT_EQ(call(port, Protocol::http2, "GET", "/health").body, R"({"status":"ok"})");
    EXPECT_TRUE(std::filesystem::exists(dir_.file("vorak.db")));
}

TEST_F(ServeBinary, DatabaseThatCannotOpen) {
    with_default_catalog();
    EXPECT_EQ(run("VORAK_DB_PATH=no/such/dir/x.db", free_port()), 1);
    EXPECT_EQ(err().rfind("Failed to open database: ", 0), 0u) << err();
}

TEST_F(ServeBinary, NoCatalogAnywhere) {
    EXPECT_EQ(run("VORAK_DB_PATH=vorak.db", free_port()), 1);
    EXPECT_EQ(err().rfind("[warning] Could not load catalog: ", 0), 0u) << err();
    // One string spans the end of the warning and the start of the fatal line, which pins their
    // order and adjacency.
    EXPECT_NE(err().find("Using built-in defaults.\nNo catalog available: "), std::string::npos) << err();
}

TEST_F(ServeBinary, PortInUse) {
    with_default_catalog();
    const auto port = free_port();
    start("VORAK_DB_PATH=first.db", port, "first");
    // The second process has its own database and its own output files, so the port is what the
    // two compete for.
    EXPECT_EQ(run("VORAK_DB_PATH=second.db", port), 1);
    EXPECT_NE(out().find("Listening on http://0.0.0.0:" + std::to_string(port)), std::string::npos) << "banner first";
    EXPECT_NE(err().find("Address already in use"), std::string::npos) << err();
}

// Killed under load: every run that was answered 200 has its usage row and
// its count on disk, and the file is sound. Each caller sends one request
// after the other, so at most the one under way at the kill is unanswered.
TEST_F(ServeBinary, KilledUnderLoadLosesNoAnsweredRun) {
    with_default_catalog();
    const auto port = free_port();
    start("VORAK_DB_PATH=vorak.db", port, "load");
    constexpr int kCallers = 4;
    std::vector<std::string> keys;
    for (int i = 0; i < kCallers; ++i) {
        const std::string body = R"({"email":"load)" + std::to_string(i) + R"(@example.com","name":"L"})";
        const auto answer = call(port, Protocol::http1, "POST", "/auth/register", kJson, &body);
        ASSERT_EQ(answer.status, 200) << answer.body;
        keys.push_back(answer.json().at("api_key"));
    }
    db::testing::RawDb raw(dir_.file("vorak.db"));
    // Four callers in a loop would soon use up the Free tier's daily runs and get 429; enterprise
    // keeps them writing until the kill.
    raw.exec("UPDATE subscriptions SET tier = 'enterprise'");

    const std::string body = R"({"task":"forecast","model":"ols","symbol":"X","data":[{"close":1},{"close":2},{"close":3.5}]})";
    std::atomic<bool> stop{false};
    // Each thread writes only its own element, and the main thread reads them after the joins, so
    // no lock is needed.
    std::vector<long long> answered(kCallers, 0);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i) {
        callers.emplace_back([&, i] {
            const std::vector<std::string> headers{"Authorization: Bearer " + keys[i], "Content-Type: application/json"};
            while (!stop) {
                Answer answer;
                if (try_call(answer, port, i % 2 == 0 ? Protocol::http1 : Protocol::http2, "POST", "/predict", headers,
                             &body) != CURLE_OK) {
                    break;  // the server is gone
                }
                // Counted only once the whole answer has arrived. A run recorded just before the
                // kill, whose answer was lost, is therefore on disk but not in this number.
                if (answer.status == 200) ++answered[i];
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // SIGKILL cannot be caught, so the server gets no chance to flush or close anything. stop is
    // set only afterwards, so that the callers are still sending when the signal lands.
    kill(pids_.back(), SIGKILL);
    stop = true;
    for (auto& caller : callers) caller.join();

    EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");
    for (int i = 0; i < kCallers; ++i) {
        const std::string user = "(SELECT id FROM users WHERE email = 'load" + std::to_string(i) + "@example.com')";
        const long long rows = raw.count("SELECT COUNT(*) FROM usage_log WHERE user_id = " + user);
        EXPECT_GT(answered[i], 0) << "caller " << i;
        EXPECT_GE(rows, answered[i]) << "caller " << i;
        // A caller with 40 answers may have 40 rows, or 41 if its last request was stored but not
        // answered; 39 would be a lost run.
        EXPECT_LE(rows, answered[i] + 1) << "caller " << i;
        EXPECT_EQ(raw.count("SELECT COALESCE(SUM(runs), 0) FROM usage_counts WHERE user_id = " + user), rows);
    }
}

}  // namespace
}  // namespace vorak::server::testing
