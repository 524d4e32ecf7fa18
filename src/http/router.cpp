/*
 * Finds a request's route by exact path and answers through a reply, with the group's layer in
 * front of ordinary handlers and of 404 and 405 answers. merge fills the tables that the const
 * methods read without a lock, so it must not run while requests are served.
 */
#include "http/router.hpp"

#include <future>
#include <stdexcept>
#include <utility>

namespace vorak::http {

namespace {

Response through(const Layer& layer, Request& request, const Handler& next) {
    return layer ? layer(request, next) : next(request);
}

}  // namespace

void Router::merge(RouteGroup group) {
    // The index this group's layer will get when it is pushed below; serve finds the layer by it.
    const std::size_t index = layers_.size();
    for (auto& route : group.routes) {
        if (find(route.path) != nullptr) throw std::logic_error("route path given twice: " + route.path);
        entries_.push_back({std::move(route), index});
    }
    // Copied before the next line moves the layer away.
    not_found_layer_ = group.layer;
    layers_.push_back(std::move(group.layer));
}

const Router::Entry* Router::find(const std::string& path) const {
    for (const auto& entry : entries_) {
        if (entry.route.path == path) return &entry;
    }
    return nullptr;
}

void Router::serve(Request request, Reply reply) const {
    const Entry* entry = find(request.path);
    if (entry == nullptr) {
        return reply(through(not_found_layer_, request, [](Request&) { return empty_response(404); }));
    }
    const Layer& layer = layers_[entry->group];
    if (entry->route.method != request.method) {
        return reply(through(layer, request, [](Request&) { return empty_response(405); }));
    }
    if (entry->route.async_handler) return entry->route.async_handler(std::move(request), std::move(reply));
    reply(through(layer, request, entry->route.handler));
}

// Blocks its thread until the reply is called, so the reply may refer to the local promise even
// when an asynchronous route answers from another thread.
Response Router::handle(Request& request) const {
    std::promise<Response> answered;
    auto answer = answered.get_future();
    serve(request, [&answered](Response response) { answered.set_value(std::move(response)); });
    return answer.get();
}

bool Router::answers_on_network_thread(const Request& request) const {
    const Entry* entry = find(request.path);
    return entry != nullptr && entry->route.placement == Placement::network_thread && entry->route.method == request.method;
}

}  // namespace vorak::http
