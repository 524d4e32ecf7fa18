#pragma once
// Exact-path routing for both protocols. Routes come in groups; a group may
// have a layer (the key check) that stands in front of its routes and of
// their wrong-method answers. The layer of the group merged last also stands
// in front of the not-found answer.

#include <functional>
#include <string>
#include <vector>

#include "http/message.hpp"

namespace vorak::http {

using Handler = std::function<Response(Request&)>;
// Answers itself, or calls `next` and answers with what it gives.
using Layer = std::function<Response(Request&, const Handler& next)>;

// Takes a request's answer, once, from any thread.
using Reply = std::function<void(Response)>;
// A handler that answers later (after a commit, say) through its reply. It
// stands outside its group's layer: it makes the group's checks itself.
using AsyncHandler = std::function<void(Request, Reply)>;

// Routes run on the worker pool; one that is cheap and touches nothing
// shared (GET /health) may be answered on the network thread instead.
enum class Placement { worker_pool, network_thread };

struct Route {
    Route(std::string m, std::string p, Handler h, Placement where = Placement::worker_pool)
        : method(std::move(m)), path(std::move(p)), handler(std::move(h)), placement(where) {}
    Route(std::string m, std::string p, AsyncHandler h)
        : method(std::move(m)), path(std::move(p)), async_handler(std::move(h)) {}

    std::string method;
    std::string path;
    Handler handler;             // or:
    AsyncHandler async_handler;
    Placement placement = Placement::worker_pool;
};

struct RouteGroup {
    std::vector<Route> routes;
    Layer layer;  // empty: none
};

class Router {
public:
    // Adds the group's routes; its layer (or none) becomes the one in front
    // of the not-found answer. Paths must not repeat across groups.
    void merge(RouteGroup group);

    // 404 for a path no route has, 405 for a path served with another method,
    // both with an empty body. An asynchronous route is waited for.
    Response handle(Request& request) const;

    // The same, answered through `reply` (at once, or later by an
    // asynchronous route).
    void serve(Request request, Reply reply) const;

    // Whether the request's route may be answered on the network thread.
    bool answers_on_network_thread(const Request& request) const;

private:
    struct Entry {
        Route route;
        std::size_t group;
    };
    const Entry* find(const std::string& path) const;

    std::vector<Entry> entries_;
    std::vector<Layer> layers_;
    Layer not_found_layer_;
};

}  // namespace vorak::http
