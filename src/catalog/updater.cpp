/*
 * Brings the catalog on disk in step with an update server, as a single check or as a repeating
 * task. A check fetches the manifest, compares versions, installs the catalog and then stores an
 * engine if one is named; the first error text ends it. The task alternates between a timer on the
 * caller's io_context and a check on its own one-thread pool, each step starting the next. Pending
 * callbacks share ownership of one State, whose mutex orders them against stop(). The task must be
 * stopped before its Impl goes away, which the destructor and move assignment see to.
 */
#include "catalog/updater.hpp"

#include <chrono>
#include <cstdlib>
#include <limits>
#include <mutex>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <fmt/format.h>

#include "catalog/files.hpp"
#include "catalog/http_client.hpp"
#include "catalog/manifest.hpp"
#include "common/digest.hpp"
#include "json/utf8.hpp"

namespace vorak::catalog {
namespace {

// Each limit covers one whole request, so the three transfers of a check can take up to 10 + 30 +
// 120 = 160 seconds together.
constexpr std::chrono::seconds kManifestTimeLimit{10};
constexpr std::chrono::seconds kCatalogTimeLimit{30};
constexpr std::chrono::seconds kEngineTimeLimit{120};
constexpr const char* kEngineFileName = "vorak_engine_new.exe";

void print_line(std::ostream& out, const std::string& line) { out << line + "\n" << std::flush; }

// Fetches `url` for one download step: request faults answer `request_error`,
// faults while the body arrives `body_error`. The status is not examined.
Result<std::string> download(HttpClient& client, const std::string& url, std::chrono::seconds time_limit,
                             std::size_t max_bytes, std::string_view request_error, std::string_view body_error) {
    auto result = client.get(url, time_limit, max_bytes);
    if (auto* fault = std::get_if<HttpFault>(&result)) {
        const auto prefix = fault->stage == HttpStage::Request ? request_error : body_error;
        return Failure{fmt::format("{}: {}", prefix, fault->description)};
    }
    // A 404 page also ends up here as an ordinary body; the sum comparison in the callers is what
    // turns it away.
    return std::move(std::get<HttpResponse>(result).body);
}

// Failures split three ways: no response arrived, the status is outside 200 to 299, or the status
// is good but the body is not. A transfer that breaks during a 503 answer is thus reported as the
// 503.
Result<UpdateManifest> fetch_manifest(HttpClient& client, const std::string& server, const UpdateLimits& limits) {
    const std::string url = fmt::format("{}/update/manifest", server);
    auto result = client.get(url, kManifestTimeLimit, limits.manifest_bytes);
    if (auto* fault = std::get_if<HttpFault>(&result)) {
        if (fault->stage == HttpStage::Request) return Failure{"Failed to fetch manifest: " + fault->description};
        // The status line came before the broken body: it is judged first.
        if (fault->status < 200 || fault->status > 299) {
            return Failure{"Manifest returned status " + status_text(fault->status)};
        }
        return Failure{"Failed to parse manifest: " + fault->description};
    }
    auto& response = std::get<HttpResponse>(result);
    if (response.status < 200 || response.status > 299) {
        return Failure{"Manifest returned status " + status_text(response.status)};
    }
    auto manifest = parse_manifest(response.body);
    if (!manifest) return Failure{"Failed to parse manifest: error decoding response body"};
    return std::move(*manifest);
}

// Answers nothing on a match. The comparison is of exact text and sha256_hex writes lower case, so
// a sum given in upper-case digits counts as a mismatch.
std::optional<std::string> hash_mismatch(std::string_view what, const std::string& expected, std::string_view data) {
    const std::string actual = sha256_hex(data);
    if (actual == expected) return std::nullopt;
    return fmt::format("{} hash mismatch! Expected {}, got {}", what, expected, actual);
}

std::optional<std::string> install_catalog(HttpClient& client, const UpdateManifest& manifest,
                                           const CatalogHandle& catalog, const CheckOptions& options) {
    auto body = download(client, manifest.catalog_url, kCatalogTimeLimit, options.limits.catalog_bytes,
                         "Failed to download catalog", "Failed to read catalog data");
    if (!body) return body.error();
    // The sum is compared before the bytes are interpreted, so a cut-off body or an error page is
    // reported as a mismatch and not as a parse error.
    if (auto mismatch = hash_mismatch("Catalog", manifest.catalog_sha256, *body)) return mismatch;
    // A catalog that would not load never replaces the one on disk: the same
    // checks, and the same texts, as the reload below.
    if (!json::is_valid_utf8(*body)) return fmt::format("Failed to read catalog: {}", kNotUtf8Description);
    if (auto parsed = parse_catalog(*body); !parsed) return "Failed to parse catalog JSON: " + parsed.error();
    // Written where the handle reads, so the reload below installs it.
    if (auto error = replace_file(catalog.path(), *body)) return "Failed to write catalog: " + *error;
    if (auto reloaded = catalog.reload(*options.out); !reloaded) return reloaded.error();
    return std::nullopt;
}

// The caller must have checked that `engine_url` is set, because it is dereferenced without a
// test. A missing sum is refused before the download starts, which spares a transfer of up to
// `engine_bytes`.
std::optional<std::string> store_engine(HttpClient& client, const UpdateManifest& manifest,
                                        const std::filesystem::path& base_dir, const CheckOptions& options) {
    // An engine nobody can verify is not stored at all.
    if (!manifest.engine_sha256) return "Engine update refused: no SHA-256 in manifest";
    auto body = download(client, *manifest.engine_url, kEngineTimeLimit, options.limits.engine_bytes,
                         "Failed to download engine", "Failed to read engine data");
    if (!body) return body.error();
    if (auto mismatch = hash_mismatch("Engine", *manifest.engine_sha256, *body)) return mismatch;
    const std::filesystem::path target = base_dir / kEngineFileName;
    if (auto error = replace_file(target, *body)) return "Failed to write engine update: " + *error;
    print_line(*options.out,
               fmt::format("[updater] New engine downloaded to {} \u2014 restart to apply", target.string()));
    return std::nullopt;
}

// Converting seconds to clock ticks multiplies them, which could overflow for large 64-bit values.
// With a nanosecond clock the ceiling is 9223372036 seconds: 300 converts exactly, while that
// number and anything above it become Duration::max().
std::chrono::steady_clock::duration saturating_seconds(std::uint64_t seconds) {
    using Duration = std::chrono::steady_clock::duration;
    constexpr auto kMaxSeconds = std::chrono::duration_cast<std::chrono::seconds>(Duration::max()).count();
    if (seconds >= static_cast<std::uint64_t>(kMaxSeconds)) return Duration::max();
    return std::chrono::seconds(static_cast<std::int64_t>(seconds));
}

}  // namespace

std::uint64_t parse_update_interval(std::optional<std::string_view> text) {
    if (!text) return kDefaultUpdateIntervalSecs;
    std::string_view digits = *text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return kDefaultUpdateIntervalSecs;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return kDefaultUpdateIntervalSecs;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying. The largest value is 18446744073709551615: after
        // 1844674407370955161 a digit 5 still fits, but for a 6 the bound drops to
        // 1844674407370955160 and the whole text gives the default.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return kDefaultUpdateIntervalSecs;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<UpdateSettings> update_settings_from_environment() {
    // The views point into the process environment and hold only while it is unchanged, so the
    // server address is copied and the interval parsed before returning.
    auto variable = [](const char* name) -> std::optional<std::string_view> {
        const char* value = std::getenv(name);
        if (!value || !json::is_valid_utf8(value)) return std::nullopt;
        return std::string_view(value);
    };
    const auto server = variable("VORAK_UPDATE_SERVER");
    if (!server) return std::nullopt;
    UpdateSettings settings;
    settings.server = std::string(*server);
    settings.interval_secs = parse_update_interval(variable("VORAK_UPDATE_INTERVAL"));
    return settings;
}

std::string auto_update_enabled_line(std::uint64_t interval_secs) {
    return fmt::format("[updater] Background auto-update enabled (check every {}s)", interval_secs);
}

std::string check_failed_line(std::string_view error) { return fmt::format("[updater] Check failed: {}", error); }

std::optional<std::string> check_for_update(const std::string& server, const std::filesystem::path& base_dir,
                                            const CatalogHandle& catalog, const CheckOptions& options) {
    // A fresh client per check: nothing carries over from one check to the next.
    auto client = HttpClient::create(options.cancel);
    if (!client) return "Failed to fetch manifest: " + client.error();

    auto manifest = fetch_manifest(*client, server, options.limits);
    if (!manifest) return manifest.error();

    const std::string current = catalog.snapshot().version;
    // Versions are tested for equality, not order: a manifest naming an older version is installed
    // too, and `force_update` reinstalls the same one.
    if (manifest->catalog_version == current && !manifest->force_update) return std::nullopt;
    print_line(*options.out,
               fmt::format("[updater] New catalog available: {} (current: {})", manifest->catalog_version, current));

    // The catalog goes first and the engine last, so an engine error leaves the new catalog
    // installed. The changelog is printed only once the catalog is in place.
    if (auto error = install_catalog(*client, *manifest, catalog, options)) return error;
    if (manifest->changelog) print_line(*options.out, fmt::format("[updater] Changelog: {}", *manifest->changelog));
    if (!manifest->engine_url) return std::nullopt;
    return store_engine(*client, *manifest, base_dir, options);
}

struct AutoUpdateTask::Impl {
    // Held through shared_ptr by the timer handler and the posted check, so it outlives Impl if a
    // cancelled handler is still queued. The two streams are references and must outlive the task.
    struct State {
        State(boost::asio::io_context& io, UpdateSettings s, CatalogHandle c, std::ostream& o, std::ostream& e,
              UpdateLimits l, boost::asio::thread_pool::executor_type w)
            : settings(std::move(s)), catalog(std::move(c)), out(o), err(e), limits(l), timer(io), worker(w) {}

        const UpdateSettings settings;
        const CatalogHandle catalog;
        std::ostream& out;
        std::ostream& err;
        const UpdateLimits limits;

        std::mutex mutex;  // guards `stopped` and every use of `timer`
        bool stopped = false;
        boost::asio::steady_timer timer;
        // Atomic because a running check reads it without taking the mutex.
        std::atomic<bool> cancel{false};
        boost::asio::thread_pool::executor_type worker;
    };

    static void run_check(const std::shared_ptr<State>& state) {
        // The values follow the member order of CheckOptions: out, limits, cancel.
        CheckOptions options{&state->out, state->limits, &state->cancel};
        auto error = check_for_update(state->settings.server, state->settings.base_dir, state->catalog, options);
        // A check abandoned by stop() is not a failure worth reporting.
        if (error && !state->cancel.load()) print_line(state->err, check_failed_line(*error));
    }

    // Sleeps one interval on the io_context, then hands the check to the
    // task's own thread, which schedules the next sleep when it is done.
    static void schedule(const std::shared_ptr<State>& state) {
        std::lock_guard lock(state->mutex);
        if (state->stopped) return;
        // The interval counts from the end of the previous check, so checks never overlap: with
        // 300 seconds and a check that takes 20, starts lie about 320 seconds apart.
        state->timer.expires_after(saturating_seconds(state->settings.interval_secs));
        state->timer.async_wait([state](const boost::system::error_code& ec) {
            if (ec) return;
            std::lock_guard lock(state->mutex);
            // Cancelling cannot recall a handler already queued with a success code, so the flag
            // is tested again. Posting under the same lock means the job is either in the pool
            // before stop() joins it or not posted at all.
            if (state->stopped) return;
            boost::asio::post(state->worker, [state] {
                run_check(state);
                schedule(state);
            });
        });
    }

    // A repeated call finds `stopped` set and returns at once.
    void stop() {
        {
            std::lock_guard lock(state->mutex);
            if (state->stopped) return;
            state->stopped = true;
            state->cancel = true;
            state->timer.cancel();
        }
        // The lock must be released by now: a check that is finishing calls schedule(), which
        // takes the same mutex, and joining while holding it would deadlock. That schedule() then
        // sees `stopped` and arms no new timer.
        pool.join();
    }

    // Kept outside State because a job may drop the last reference to State on the pool's own
    // thread, where the pool must not be destroyed. Moving the task moves only the pointer to
    // Impl, so State's executor stays valid.
    boost::asio::thread_pool pool{1};
    std::shared_ptr<State> state;
};

AutoUpdateTask::AutoUpdateTask(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AutoUpdateTask::AutoUpdateTask(AutoUpdateTask&&) noexcept = default;
AutoUpdateTask& AutoUpdateTask::operator=(AutoUpdateTask&& other) noexcept {
    if (this != &other) {
        // Ends the task held so far before its Impl is replaced; otherwise its pending timer
        // handler could post to a destroyed pool.
        stop();
        impl_ = std::move(other.impl_);
    }
    return *this;
}
AutoUpdateTask::~AutoUpdateTask() { stop(); }

void AutoUpdateTask::stop() {
    // A moved-from task has no Impl, and stopping or destroying it does nothing.
    if (impl_) impl_->stop();
}

AutoUpdateTask auto_update_task(boost::asio::io_context& io, UpdateSettings settings, CatalogHandle catalog,
                                std::ostream& out, std::ostream& err, UpdateLimits limits) {
    auto impl = std::make_unique<AutoUpdateTask::Impl>();
    // Read before `settings` is moved into State, for the line printed below.
    const std::uint64_t interval = settings.interval_secs;
    impl->state = std::make_shared<AutoUpdateTask::Impl::State>(io, std::move(settings), std::move(catalog), out, err,
                                                                limits, impl->pool.get_executor());
    AutoUpdateTask::Impl::schedule(impl->state);
    print_line(out, auto_update_enabled_line(interval));
    return AutoUpdateTask(std::move(impl));
}

}  // namespace vorak::catalog
