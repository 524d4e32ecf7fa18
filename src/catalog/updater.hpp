#pragma once
// The background updater: fetches the update server's manifest at a fixed
// interval and installs a new catalog (and stores a new engine) when the
// manifest names one.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>

#include "catalog/handle.hpp"

namespace vorak::catalog {

inline constexpr std::uint64_t kDefaultUpdateIntervalSecs = 300;

// Bounds on what one check holds in memory; a larger answer fails the check.
struct UpdateLimits {
    std::size_t manifest_bytes = std::size_t{1} << 20;   // 1 MiB
    std::size_t catalog_bytes = std::size_t{16} << 20;   // 16 MiB
    std::size_t engine_bytes = std::size_t{512} << 20;   // 512 MiB
};

struct UpdateSettings {
    std::string server;                    // base address, exactly as configured
    std::filesystem::path base_dir = ".";  // where the engine file goes
    std::uint64_t interval_secs = kDefaultUpdateIntervalSecs;
};

// VORAK_UPDATE_INTERVAL: an optional "+" and decimal digits, nothing else,
// within 64 bits; anything else (or no value) gives 300.
std::uint64_t parse_update_interval(std::optional<std::string_view> text);

// VORAK_UPDATE_SERVER and VORAK_UPDATE_INTERVAL; nothing when no update server
// is configured (a value that is not valid UTF-8 counts as unset).
std::optional<UpdateSettings> update_settings_from_environment();

struct CheckOptions {
    std::ostream* out = &standard_output();  // progress lines, the catalog's reload line among them
    UpdateLimits limits;
    const std::atomic<bool>* cancel = nullptr;  // set: running transfers are abandoned
};

// One check against the update server at `server`. Answers nothing on success
// or the error text that ends the check. A new catalog replaces the file the
// handle was loaded from, only after its sum matches and it reads as a
// catalog; a new engine is stored as `base_dir`/vorak_engine_new.exe only when
// the manifest gives its sum and the download matches it. The engine file is
// never run.
std::optional<std::string> check_for_update(const std::string& server, const std::filesystem::path& base_dir,
                                            const CatalogHandle& catalog, const CheckOptions& options = {});

std::string auto_update_enabled_line(std::uint64_t interval_secs);
std::string check_failed_line(std::string_view error);

// The running background task; stop() (or the destructor) ends it: the timer
// is cancelled, a running transfer is abandoned and stop() returns once the
// check has ended. Stop it before the io_context it runs on is destroyed.
class AutoUpdateTask {
public:
    AutoUpdateTask(AutoUpdateTask&&) noexcept;
    AutoUpdateTask& operator=(AutoUpdateTask&&) noexcept;
    ~AutoUpdateTask();

    void stop();

private:
    friend AutoUpdateTask auto_update_task(boost::asio::io_context&, UpdateSettings, CatalogHandle, std::ostream&,
                                           std::ostream&, UpdateLimits);
    struct Impl;
    explicit AutoUpdateTask(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Starts the task on `io` and prints "[updater] Background auto-update enabled
// (check every {}s)" on `out`. A timer on `io` waits one interval before each
// check; the checks themselves (transfers, file writes, the reload) run on a
// thread of the task's own, so no request worker ever waits for them. Failed
// checks print "[updater] Check failed: {}" on `err`.
AutoUpdateTask auto_update_task(boost::asio::io_context& io, UpdateSettings settings, CatalogHandle catalog,
                                std::ostream& out = standard_output(), std::ostream& err = standard_error(),
                                UpdateLimits limits = {});

}  // namespace vorak::catalog
