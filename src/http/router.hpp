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

struct Route {
    std::string method;
    std::string path;
    Handler handler;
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
    // both with an empty body.
    Response handle(Request& request) const;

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
