#pragma once
// `vorak serve`: start-up in its fixed order, then serving until the process
// is ended from outside.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>

#include <boost/asio/io_context.hpp>

#include "catalog/updater.hpp"
#include "db/handle.hpp"
#include "http/limits.hpp"
#include "http/server.hpp"
#include "server/settings.hpp"

namespace vorak::server {

// A started service: store open, catalog loaded, updater running when
// configured, banner written, listening on 0.0.0.0. The server runs its own
// event loops; the io_context runs the updater.
class Service {
public:
    // Runs the start-up and begins accepting on `io`. A fatal failure (store,
    // catalog, bind) is written to `err` and answers null.
    static std::unique_ptr<Service> start(boost::asio::io_context& io, const Settings& settings, std::uint16_t port,
                                          std::ostream& out, std::ostream& err, http::Timeouts timeouts = {});
    ~Service();

    std::uint16_t port() const { return server_.port(); }

private:
    Service(db::DbHandle db, std::shared_ptr<const http::Router> router, http::Timeouts timeouts)
        : db_(std::move(db)), server_(std::move(router), http::ServerOptions{timeouts, {}}) {}

    db::DbHandle db_;
    http::Server server_;
    std::optional<catalog::AutoUpdateTask> updater_;
};

// Reads the settings from the environment and serves on the port, on a
// runtime the caller made and runs (the program entry's): the server with an
// event loop per processor and its worker pool, the runtime running the
// updater; the calling thread joins its runners. Answers only after a fatal
// start-up failure, with the exit status 1.
int serve(boost::asio::io_context& io, std::uint16_t port);

}  // namespace vorak::server
