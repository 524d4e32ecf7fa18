#include "server/service.hpp"

#include <malloc.h>

#include <boost/asio/executor_work_guard.hpp>
#include <fmt/format.h>

#include "billing/events.hpp"
#include "billing/signature.hpp"
#include "common/standard_streams.hpp"
#include "db/handle.hpp"
#include "db/metering.hpp"
#include "server/banner.hpp"
#include "server/routes.hpp"

namespace vorak::server {

namespace asio = boost::asio;

std::unique_ptr<Service> Service::start(asio::io_context& io, const Settings& settings, std::uint16_t port,
                                        std::ostream& out, std::ostream& err, http::Timeouts timeouts) {
    for (const auto& warning : settings.warnings) err << warning << std::endl;

    auto db = db::open_database(settings.db_path);
    if (!db) {
        err << "Failed to open database: " << db.error() << std::endl;
        return nullptr;
    }
    // Records of webhook messages too old to pass the signature check again;
    // should this fail, the next applied message deletes them.
    (void)billing::forget_expired_webhook_messages(*db, billing::unix_seconds_now());

    auto catalog = catalog::CatalogHandle::load(settings.catalog_path, out);
    if (!catalog) {
        err << "[warning] Could not load catalog: " << catalog.error() << ". Using built-in defaults." << std::endl;
        catalog = catalog::CatalogHandle::load(std::string(kDefaultCatalogPath), out);
        if (!catalog) {
            err << "No catalog available: " << catalog.error() << std::endl;
            return nullptr;
        }
    }

    std::optional<catalog::AutoUpdateTask> updater;
    if (settings.update) updater.emplace(catalog::auto_update_task(io, *settings.update, *catalog, out, err));

    RouteContext context{*db, *catalog, settings.admin_key_digests, settings.billing,
                         std::make_shared<const ConsoleLines>(err)};
    auto router = std::make_shared<const http::Router>(build_router(context));
    std::unique_ptr<Service> service(new Service(*db, std::move(router), timeouts));
    service->updater_ = std::move(updater);

    out << banner(port) << std::flush;

    const auto ec = service->server_.listen({asio::ip::address_v4::any(), port});
    if (ec) {
        err << fmt::format("Failed to bind 0.0.0.0:{}: {}", port, ec.message()) << std::endl;
        return nullptr;
    }
    service->server_.start();
    return service;
}

Service::~Service() {
    // No handler runs after this, and every run it queued is answered.
    server_.shutdown();
    db::flush_writes(db_);
    if (updater_) updater_->stop();
}

int serve(asio::io_context& io, std::uint16_t port) {
    // Request bodies of up to 2 MiB come and go on many threads: above this
    // size the allocator maps them apart and unmaps them when freed, instead
    // of raising its threshold and keeping them in its arenas.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    auto work = asio::make_work_guard(io);
    auto service = Service::start(io, settings_from_environment(), port, standard_output(), standard_error());
    if (!service) return 1;
    io.run();  // the updater's loop; with the work guard it never runs dry
    return 1;
}

}  // namespace vorak::server
