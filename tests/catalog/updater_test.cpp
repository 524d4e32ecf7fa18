/*
 * Runs update checks against a local HTTP server and compares the returned error, the printed
 * lines, the catalog in force and the files on disk. The base fixture loads version 1 from disk
 * and offers version 2; a test changes the served answers, publishes a manifest and then calls
 * `check`, where an empty result means success or nothing to do. The manifest's sum is taken from
 * `new_catalog_` when it is published, so the body has to be set first. Later tests read the
 * settings from text and environment, then run the repeating task on an `io_context` in a second
 * thread.
 */
#include <sstream>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <gtest/gtest.h>

#include "catalog/http_client.hpp"
#include "common/digest.hpp"
#include "catalog/updater.hpp"
#include "catalog_fixture.hpp"
#include "http_test_server.hpp"

namespace vorak::catalog::testing {
namespace {

using Mode = CannedResponse::Mode;

// What the test server's manifest says; each setter returns the manifest.
struct ManifestFields {
    // Differs from the loaded version 1, so a manifest with default fields leads to a download.
    std::string version = "2";
    std::string sha;         // empty: the right sum of the served catalog
    bool force = false;
    std::string engine_url;  // empty: no engine step
    std::string engine_sha;  // empty: absent
    std::string changelog;   // empty: absent

    // The setters return a reference to the object they are called on. With a temporary, as in
    // `ManifestFields().with_version("1")`, that reference is good until the end of the full
    // expression, so pass it straight to `serve_manifest` and don't keep it.
    ManifestFields& with_version(std::string v) { version = std::move(v); return *this; }
    ManifestFields& with_sha(std::string v) { sha = std::move(v); return *this; }
    ManifestFields& forced() { force = true; return *this; }
    // Leaving out `sum` produces a manifest that names an engine but has no `engine_sha256` field,
    // which is a case of its own.
    ManifestFields& with_engine(std::string url, std::string sum = "") {
        engine_url = std::move(url);
        engine_sha = std::move(sum);
        return *this;
    }
    ManifestFields& with_changelog(std::string v) { changelog = std::move(v); return *this; }
};

// Holds one folder, one server and one loaded handle per test. Checks within a test build on each
// other: a successful one changes the version in force, and `out_` keeps growing until it is
// cleared.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Neither the folder nor the file name is the usual `models/catalog.json`, so a test can
        // tell that an update goes to the path the handle was loaded from.
        catalog_path_ = dir_.file("conf/my_catalog.json").string();
        write_file(catalog_path_, small_catalog("1"));
        // Takes the output of the first load, so that `out_` starts empty and holds nothing but
        // what the checks print.
        std::ostringstream load_out;
        auto loaded = CatalogHandle::load(catalog_path_, load_out);
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use `handle_`
        // without asking whether it is set.
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        handle_.emplace(std::move(*loaded));
        // Four models, which is the count the expected reload lines show.
        new_catalog_ = small_catalog("2", R"(["x","y","z","w"])");
        server_.set("/files/catalog.json", {200, new_catalog_});
    }

    // Publishes the manifest for the current `new_catalog_`. After changing the catalog, both the
    // served file and the manifest have to be set again, or the sum belongs to the old body.
    void serve_manifest(const ManifestFields& f) {
        // The values are not escaped, so they must not contain quotes or backslashes. The optional
        // fields that follow each end with a comma, and the last line supplies members that are
        // present in every manifest, so the JSON stays valid with any of them left out.
        std::string text = fmt::format(R"({{"catalog_version":"{}","catalog_url":"{}","catalog_sha256":"{}",)",
                                       f.version, server_.url("/files/catalog.json"),
                                       f.sha.empty() ? sha256_hex(new_catalog_) : f.sha);
        if (!f.engine_url.empty()) text += fmt::format(R"("engine_url":"{}",)", f.engine_url);
        if (!f.engine_sha.empty()) text += fmt::format(R"("engine_sha256":"{}",)", f.engine_sha);
        if (!f.changelog.empty()) text += fmt::format(R"("changelog":"{}",)", f.changelog);
        text += fmt::format(R"("engine_version":null,"force_update":{}}})", f.force ? "true" : "false");
        server_.set("/update/manifest", {200, text});
    }

    // Returns the error text, or nothing when the check succeeded or found the same version.
    // Failures are told apart by this text, not by what lands in `out_`.
    std::optional<std::string> check(const UpdateLimits& limits = {}) {
        CheckOptions options{&out_, limits, nullptr};
        return check_for_update(server_.base(), dir_.path(), *handle_, options);
    }

    std::filesystem::path engine_path() const { return dir_.path() / "vorak_engine_new.exe"; }

    // The catalog in force and on disk are still version 1.
    void expect_old_catalog_kept() {
        EXPECT_EQ(handle_->snapshot().version, "1");
        EXPECT_EQ(read_file(catalog_path_), small_catalog("1"));
    }

    // Nothing but the catalog file itself in its folder: no temporary left over.
    void expect_no_stray_files() {
        // The folder has to exist, because the directory iterator throws otherwise. One entry is
        // the catalog file itself; a second would be a leftover of an unfinished write.
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.file("conf"))) ++entries;
        EXPECT_EQ(entries, 1u);
    }

    // Members are destroyed in reverse order, so the folder outlives the server and the handle.
    TempDir dir_;
    HttpTestServer server_;
    std::string catalog_path_;
    std::optional<CatalogHandle> handle_;
    std::string new_catalog_;
    std::ostringstream out_;
};

TEST_F(UpdaterTest, NewVersionReplacesTheLoadedFileAndReloads) {
    serve_manifest(ManifestFields().with_changelog("more models"));
    EXPECT_EQ(check(), std::nullopt);
    EXPECT_EQ(out_.str(),
              "[updater] New catalog available: 2 (current: 1)\n"
              "[catalog] Reloaded catalog v2 \u2014 1 families, 4 models\n"
              "[updater] Changelog: more models\n");
    EXPECT_EQ(handle_->snapshot().version, "2");
    // Written where the handle was loaded from, not under base_dir/models.
    EXPECT_EQ(read_file(catalog_path_), new_catalog_);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("models")));
    EXPECT_FALSE(std::filesystem::exists(engine_path()));
    expect_no_stray_files();
}

TEST_F(UpdaterTest, SameVersionIsSkippedSilently) {
    serve_manifest(ManifestFields().with_version("1"));
    EXPECT_EQ(check(), std::nullopt);
    EXPECT_EQ(out_.str(), "");
    // The manifest was the sole request, so the version is compared before the catalog is fetched.
    EXPECT_EQ(server_.requests(), std::vector<std::string>{"/update/manifest"});
    expect_old_catalog_kept();
}

TEST_F(UpdaterTest, ForceUpdateDownloadsEvenAtTheSameVersionAndOnlyEqualityCounts) {
    // The same version number with a different model list, so the reload can be seen in the
    // content, which the version alone would not show.
    new_catalog_ = small_catalog("1", R"(["only"])");
    server_.set("/files/catalog.json", {200, new_catalog_});
    serve_manifest(ManifestFields().with_version("1").forced());
    EXPECT_EQ(check(), std::nullopt);
    EXPECT_EQ(out_.str(),
              "[updater] New catalog available: 1 (current: 1)\n"
              "[catalog] Reloaded catalog v1 \u2014 1 families, 1 models\n");
    EXPECT_EQ(handle_->snapshot().families.at("fam").models, std::vector<std::string>{"only"});

    // A lower version is still a different one.
    new_catalog_ = small_catalog("0.9");
    server_.set("/files/catalog.json", {200, new_catalog_});
    // Not forced this time: "0.9" replaces "1" because the two texts differ, with no ordering of
    // versions involved.
    serve_manifest(ManifestFields().with_version("0.9"));
    EXPECT_EQ(check(), std::nullopt);
    EXPECT_EQ(handle_->snapshot().version, "0.9");
}

TEST_F(UpdaterTest, HashMismatchLeavesTheCatalogAlone) {
    const std::string right = sha256_hex(new_catalog_);
    std::string upper = right;
    // `toupper` is defined for values of `unsigned char`, hence the cast. The result is the right
    // sum in capitals, and it is refused too, which shows that the comparison respects case.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string wrong(64, '0');
    for (const auto& expected : {wrong, upper}) {
        serve_manifest(ManifestFields().with_sha(expected));
        EXPECT_EQ(check(), fmt::format("Catalog hash mismatch! Expected {}, got {}", expected, right));
        expect_old_catalog_kept();
    }
    // An error page is hashed like anything else.
    server_.set("/files/catalog.json", {404, "not here"});
    // The manifest carries the sum of the real catalog while the server answers with an error
    // page. The failure is therefore reported as a mismatch and the 404 status is not mentioned.
    serve_manifest(ManifestFields().with_sha(right));
    EXPECT_EQ(check(), fmt::format("Catalog hash mismatch! Expected {}, got {}", right, sha256_hex("not here")));
    expect_old_catalog_kept();
}

TEST_F(UpdaterTest, ManifestFailures) {
    server_.set("/update/manifest", {404, "gone"});
    EXPECT_EQ(check(), "Manifest returned status 404 Not Found");
    // No reason phrase is registered for 599, so the message falls back to a fixed placeholder.
    server_.set("/update/manifest", {599, "odd"});
    EXPECT_EQ(check(), "Manifest returned status 599 <unknown status code>");

    // force_update is required; the reader's detail is not shown.
    server_.set("/update/manifest",
                {200, R"({"catalog_version":"2","catalog_url":"u","catalog_sha256":"s"})"});
    EXPECT_EQ(check(), "Failed to parse manifest: error decoding response body");
    server_.set("/update/manifest", {200, "not json"});
    EXPECT_EQ(check(), "Failed to parse manifest: error decoding response body");

    // Spaces are valid so far as they go, so the failure comes from the cut transfer and not from
    // parsing. Only the start of the message is compared; what follows the address is left open.
    server_.set("/update/manifest", {200, std::string(300, ' '), Mode::Truncated});
    EXPECT_EQ(check()->rfind("Failed to parse manifest: request or response body error for url (" +
                                 server_.url("/update/manifest") + ")",
                             0),
              0u);

    // An empty server address leaves a URL without a scheme or host, which fails before a request
    // goes out.
    CheckOptions options{&out_, {}, nullptr};
    EXPECT_EQ(check_for_update("", dir_.path(), *handle_, options)->rfind("Failed to fetch manifest: builder error", 0),
              0u);
    // A trailing slash is kept: the address has a doubled slash.
    serve_manifest(ManifestFields().with_version("1"));
    // The manifest at the normal path would give an empty result, since its version is the loaded
    // one. The 404 shows that the doubled slash was requested as it stands.
    EXPECT_EQ(check_for_update(server_.base() + "/", dir_.path(), *handle_, options), "Manifest returned status 404 Not Found");
    EXPECT_EQ(server_.requests().back(), "//update/manifest");

    std::string closed_port;
    {
        // The inner server lives just long enough to learn an address. Once it is destroyed
        // nothing listens there, so the connection itself fails.
        HttpTestServer gone;
        closed_port = gone.base();
    }
    const auto error = check_for_update(closed_port, dir_.path(), *handle_, options);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->rfind("Failed to fetch manifest: error sending request for url (" + closed_port +
                               "/update/manifest)",
                           0),
              0u)
        << *error;
    // None of the failures above printed anything: the caller gets the error and decides where it
    // goes.
    EXPECT_EQ(out_.str(), "");
    expect_old_catalog_kept();
}

TEST_F(UpdaterTest, EngineIsStoredOnlyWithAMatchingSum) {
    // The literal is split because a hex escape takes in as many hex digits as follow, and the E
    // would become part of it.
    const std::string engine = "engine bytes \x7f" "ELF";
    server_.set("/files/engine", {200, engine});

    // No sum: refused before anything is fetched, the catalog update stays done.
    serve_manifest(ManifestFields().with_engine(server_.url("/files/engine")));
    // The error concerns the engine, yet version 2 is in force afterwards: the catalog step comes
    // first and is not undone when the engine step fails.
    EXPECT_EQ(check(), "Engine update refused: no SHA-256 in manifest");
    EXPECT_EQ(server_.count("/files/engine"), 0u);
    EXPECT_FALSE(std::filesystem::exists(engine_path()));
    EXPECT_EQ(handle_->snapshot().version, "2");

    // Version 2 is already in force after the check above, so the manifest has to be forced for
    // the check to get as far as the engine again.
    serve_manifest(ManifestFields().forced().with_engine(server_.url("/files/engine"), std::string(64, 'f')));
    EXPECT_EQ(check(), fmt::format("Engine hash mismatch! Expected {}, got {}", std::string(64, 'f'),
                                   sha256_hex(engine)));
    EXPECT_FALSE(std::filesystem::exists(engine_path()));

    // Drops the lines of the two earlier checks, so that the full output of this one can be
    // compared.
    out_.str("");
    serve_manifest(ManifestFields().forced().with_engine(server_.url("/files/engine"), sha256_hex(engine)));
    EXPECT_EQ(check(), std::nullopt);
    EXPECT_EQ(read_file(engine_path()), engine);
    EXPECT_EQ(out_.str(),
              "[updater] New catalog available: 2 (current: 2)\n"
              "[catalog] Reloaded catalog v2 \u2014 1 families, 4 models\n"
              "[updater] New engine downloaded to " + engine_path().string() + " \u2014 restart to apply\n");
    // Stored, never made runnable.
    const auto perms = std::filesystem::status(engine_path()).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

TEST_F(UpdaterTest, OversizeDownloadsFailTheCheck) {
    UpdateLimits small;
    small.catalog_bytes = 100;
    small.engine_bytes = 100;
    new_catalog_ = small_catalog("2", R"(["a_long_enough_model_name_to_pass_the_limit"])");
    // Guards the test itself: a body of 100 bytes or fewer would pass the limit and prove nothing.
    ASSERT_GT(new_catalog_.size(), 100u);
    const std::string limit_text = "response body exceeds the limit of 100 bytes";
    // With an announced length the excess is known from the header; a chunked body shows it only
    // while it is being read. Both have to end in the same message.
    for (auto mode : {Mode::Whole, Mode::Chunked}) {  // announced length, and none
        server_.set("/files/catalog.json", {200, new_catalog_, mode});
        serve_manifest(ManifestFields());
        EXPECT_EQ(check(small), "Failed to read catalog data: request or response body error for url (" +
                                    server_.url("/files/catalog.json") + "): " + limit_text);
        expect_old_catalog_kept();
    }

    // One byte over the limit of 100, sent without a length.
    const std::string engine(101, 'e');
    server_.set("/files/engine", {200, engine, Mode::Chunked});
    // Back to the default limit, so the catalog goes through and the check reaches the engine. The
    // loaded version is still 1 here, so no force is needed.
    small.catalog_bytes = UpdateLimits{}.catalog_bytes;
    serve_manifest(ManifestFields().with_engine(server_.url("/files/engine"), sha256_hex(engine)));
    EXPECT_EQ(check(small), "Failed to read engine data: request or response body error for url (" +
                                server_.url("/files/engine") + "): " + limit_text);
    EXPECT_FALSE(std::filesystem::exists(engine_path()));
    EXPECT_EQ(byte_limit_text(UpdateLimits{}.catalog_bytes), "16 MiB");
    EXPECT_EQ(byte_limit_text(UpdateLimits{}.engine_bytes), "512 MiB");
}

TEST_F(UpdaterTest, InterruptedDownloadLeavesTheOldCatalog) {
    // The manifest has the sum of the full body, but the transfer breaks off first, so the error
    // is about reading and not about a mismatch.
    server_.set("/files/catalog.json", {200, new_catalog_, Mode::Truncated});
    serve_manifest(ManifestFields());
    const auto error = check();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->rfind("Failed to read catalog data: request or response body error for url (" +
                               server_.url("/files/catalog.json") + "): ",
                           0),
              0u)
        << *error;
    expect_old_catalog_kept();
    expect_no_stray_files();
}

// The manifest's sum matches these bodies, so the hash check passes and it is the content that is
// refused. This has to happen before the file on disk is replaced, or the next start would find a
// catalog it cannot load.
TEST_F(UpdaterTest, DownloadThatWouldNotLoadIsNeverWritten) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"version":"2"})", "Failed to parse catalog JSON: missing field `last_updated` at line 1 column 15"},
        {small_catalog("caf\xe9"), "Failed to read catalog: stream did not contain valid UTF-8"},
    };
    for (const auto& [body, error] : cases) {
        // The first body is 15 bytes long and the missing field is noticed at its closing brace,
        // hence column 15. In the second, the lone byte 0xe9 starts a sequence that the quote
        // after it breaks.
        new_catalog_ = body;
        server_.set("/files/catalog.json", {200, new_catalog_});
        serve_manifest(ManifestFields());
        EXPECT_EQ(check(), error);
        expect_old_catalog_kept();
        expect_no_stray_files();
    }
}

TEST_F(UpdaterTest, MissingCatalogFolderFailsTheWrite) {
    serve_manifest(ManifestFields());
    // Removed after the handle was loaded. The updater reports the failed write without creating
    // the folder again, and the version in memory stays as it was.
    std::filesystem::remove_all(dir_.file("conf"));
    EXPECT_EQ(check(), "Failed to write catalog: No such file or directory");
    EXPECT_EQ(handle_->snapshot().version, "1");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("conf")));
}

TEST(UpdateSettings, IntervalText) {
    // One leading plus sign is accepted, and so is zero. The largest 64-bit number is kept, while
    // one more overflows and gives the default of 300, as do spaces, units, a minus sign, empty
    // text and an unset variable.
    const std::vector<std::pair<std::optional<std::string_view>, std::uint64_t>> cases = {
        {"60", 60}, {"+60", 60}, {"0", 0}, {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", 300}, {"60s", 300}, {" 60", 300}, {"-5", 300}, {"", 300}, {"+", 300},
        {"++1", 300}, {std::nullopt, 300}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parse_update_interval(text), expected) << (text ? *text : "unset");
    }
}

// The environment belongs to the whole process, so each step sets or clears what it depends on,
// and the order of the steps matters. Both variables are unset at the end.
TEST(UpdateSettings, FromEnvironment) {
    unsetenv("VORAK_UPDATE_SERVER");
    setenv("VORAK_UPDATE_INTERVAL", "60", 1);
    // The interval alone does not turn updates on; without a server there are no settings.
    EXPECT_EQ(update_settings_from_environment(), std::nullopt);

    setenv("VORAK_UPDATE_SERVER", "", 1);  // empty is a value
    auto settings = update_settings_from_environment();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->server, "");
    EXPECT_EQ(settings->interval_secs, 60u);
    EXPECT_EQ(settings->base_dir, ".");

    setenv("VORAK_UPDATE_SERVER", "http://updates.example ", 1);
    unsetenv("VORAK_UPDATE_INTERVAL");
    settings = update_settings_from_environment();
    EXPECT_EQ(settings->server, "http://updates.example ");  // nothing trimmed
    EXPECT_EQ(settings->interval_secs, 300u);

    setenv("VORAK_UPDATE_SERVER", "http://\xff", 1);  // not UTF-8: unset
    EXPECT_EQ(update_settings_from_environment(), std::nullopt);
    unsetenv("VORAK_UPDATE_SERVER");
}

// The task on a running io_context, as the service runs it.
class AutoUpdateTaskTest : public UpdaterTest {
protected:
    // The handle and the server are set up before the thread starts, so nothing runs while they
    // are being built.
    void SetUp() override {
        UpdaterTest::SetUp();
        runner_ = std::thread([this] { io_.run(); });
    }
    // The thread has to be joined before the members are destroyed, since destroying a joinable
    // `std::thread` ends the program. Dropping the guard and stopping the context make `run()`
    // return, so that the join does not block.
    void TearDown() override {
        work_.reset();
        io_.stop();
        runner_.join();
    }

    template <class Condition>
    void wait_for(Condition condition) {
        // Polls for up to 2000 times 5 ms, about 10 seconds plus the cost of the condition. The
        // condition is evaluated once more at the end, so it must give the same answer when asked
        // again.
        for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(condition());
    }

    boost::asio::io_context io_;
    // Keeps `run()` from returning while no task has been started yet. It is declared after `io_`
    // because its initializer uses that member.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_ = boost::asio::make_work_guard(io_);
    std::thread runner_;
    // Written by the task on the other thread, so the tests read them after `task.stop()` and not
    // before.
    std::ostringstream task_out_, task_err_;
};

TEST_F(AutoUpdateTaskTest, ChecksRepeatAndFailuresArePrinted) {
    server_.set("/update/manifest", {404, ""});
    auto task = auto_update_task(io_, {server_.base(), dir_.path(), 0}, *handle_, task_out_, task_err_);
    // The checks follow one another, so a third request means that two have failed and been
    // reported. That is why two error lines can be expected below.
    wait_for([&] { return server_.count("/update/manifest") >= 3; });
    // Changes the answer under the running task: the next check finds version 2, which shows that
    // earlier failures did not end the loop.
    serve_manifest(ManifestFields());
    wait_for([&] { return handle_->snapshot().version == "2"; });
    task.stop();

    EXPECT_EQ(task_out_.str().rfind("[updater] Background auto-update enabled (check every 0s)\n", 0), 0u);
    EXPECT_NE(task_out_.str().find("[catalog] Reloaded catalog v2"), std::string::npos);
    EXPECT_EQ(task_err_.str().rfind("[updater] Check failed: Manifest returned status 404 Not Found\n"
                                    "[updater] Check failed: Manifest returned status 404 Not Found\n",
                                    0),
              0u);
    // Stopped: no check runs any more. A request sent just before the stop
    // may still reach the server's log first.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto seen = server_.requests().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server_.requests().size(), seen);
}

TEST_F(AutoUpdateTaskTest, FirstCheckWaitsOneIntervalAndStopNeedsNoCheck) {
    serve_manifest(ManifestFields());
    auto task = auto_update_task(io_, {server_.base(), dir_.path(), 3600}, *handle_, task_out_, task_err_);
    // With an interval of an hour, a first check made at once would show up as a request. The
    // empty log shows that the wait comes first, and `stop` cuts it short.
    task.stop();
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(task_out_.str(), "[updater] Background auto-update enabled (check every 3600s)\n");
}

TEST_F(AutoUpdateTaskTest, StopAbandonsAHangingTransfer) {
    server_.set("/update/manifest", {200, "", Mode::Silent});
    auto task = auto_update_task(io_, {server_.base(), dir_.path(), 0}, *handle_, task_out_, task_err_);
    // Makes sure that the request is under way, so that `stop` meets a transfer and not the wait
    // between two checks.
    wait_for([&] { return server_.count("/update/manifest") >= 1; });
    task.stop();  // returns without waiting out the manifest's 10 s limit
    // An abandoned check is not reported as a failure.
    EXPECT_EQ(task_err_.str(), "");
    expect_old_catalog_kept();
}

}  // namespace
}  // namespace vorak::catalog::testing
