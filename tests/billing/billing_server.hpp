/*
 * Lets a test send billing requests over a socket and then look at the answer, the store and the
 * console lines. `start` comes first: it builds the router over the fixture's store and launches
 * the server whose port `get` and `post` use. `add_caller` supplies the key for the protected
 * paths and, like `start`, works on the fixture's own store. The console object is shared between
 * the fixture and the webhook handler, so lines written during a request can be read afterwards.
 */
#pragma once
// The billing routes on the real HTTP server (loopback, port 0), wired as the
// service's route table wires them: the webhook public, the rest behind the
// key check. Callers are registered through the store with real keys.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "auth/api_key.hpp"
#include "auth/middleware.hpp"
#include "billing/handlers.hpp"
#include "billing_fixture.hpp"
#include "http/json_body.hpp"
#include "http/running_server.hpp"

namespace vorak::billing::testing {

// Passes the request on along with the caller, so that a handler can read the body itself once the
// caller is known.
template <class F>
http::Handler with_caller(F handler) {
    return [handler = std::move(handler)](http::Request& request) -> http::Response {
        auto caller = auth::extract_auth_user(request);
        if (auto* refusal = std::get_if<http::Response>(&caller)) return std::move(*refusal);
        return handler(std::get<auth::AuthUser>(caller), request);
    };
}

// The lines handlers write on the console, from whichever thread.
class CapturedLines {
public:
    // The view is copied into a string, since the text behind it may be gone after the call.
    void add(std::string_view line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(line);
    }
    // Answers a copy made under the lock, so a test can walk through it while handlers go on
    // adding lines.
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    // Mutable so that the const `lines` can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

inline http::Router billing_router(const db::DbHandle& db, const BillingSettings& settings,
                                   std::shared_ptr<CapturedLines> console) {
    http::RouteGroup public_routes{
        {{"POST", "/billing/webhook",
          [db, settings, console](http::Request& request) {
              // The inner lambda borrows `console` from the handler's closure and is valid for
              // this call only.
              return stripe_webhook(db, settings, request, [&console](std::string_view line) { console->add(line); });
          }}},
        {}};
    http::RouteGroup protected_routes{
        {
            {"GET", "/subscription",
             with_caller([db](const auth::AuthUser& caller, http::Request&) { return get_subscription(db, caller); })},
            {"GET", "/subscription/usage",
             with_caller([db](const auth::AuthUser& caller, http::Request&) { return get_usage(db, caller); })},
            {"POST", "/billing/checkout",
             with_caller([db, settings](const auth::AuthUser& caller, http::Request& request) {
                 // The body is read only after `with_caller` has found the caller, so a request
                 // lacking both is refused for the caller.
                 auto body = http::read_json_request<records::CheckoutRequest>(request);
                 // The lambda names no return type, so both returns must be of type
                 // `http::Response` for it to compile.
                 if (auto* refusal = std::get_if<http::Response>(&body)) return std::move(*refusal);
                 return create_checkout(db, settings, caller, std::get<records::CheckoutRequest>(body));
             })},
        },
        auth::auth_layer(db)};
    http::Router router;
    router.merge(std::move(public_routes));
    // Merged last, as in the service, so that unknown paths meet the key check here too.
    router.merge(std::move(protected_routes));
    return router;
}

struct Answer {
    unsigned status = 0;
    std::string content_type;
    std::string body;
};

// One request on its own connection.
inline Answer call(std::uint16_t port, const std::string& method, const std::string& path,
                   const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body = {}) {
    namespace beast = boost::beast;
    // The calls below block and throw on error, so a refused connection surfaces as an exception
    // in the test. The socket closes when the function returns.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    beast::http::request<beast::http::string_body> request(beast::http::string_to_verb(method), path, 11);
    request.set(beast::http::field::host, "127.0.0.1");
    // `insert` keeps fields of the same name side by side where `set` would replace them, so a
    // test can send a header twice.
    for (const auto& [name, value] : headers) request.insert(name, value);
    request.body() = body;
    // Sets Content-Length from the body, and so must follow the assignment of the body.
    request.prepare_payload();
    beast::http::write(socket, request);
    beast::flat_buffer buffer;
    beast::http::response_parser<beast::http::string_body> parser;
    // Raises the parser's limit above Beast's default; a body beyond 16 MiB makes the read fail.
    parser.body_limit(16 * 1024 * 1024);
    beast::http::read(socket, buffer, parser);
    const auto& response = parser.get();
    return {response.result_int(), std::string(response[beast::http::field::content_type]), response.body()};
}

inline constexpr const char* kText = "text/plain; charset=utf-8";
inline constexpr const char* kJsonType = "application/json";

class BillingServerTest : public BillingStoreTest {
protected:
    static constexpr const char* kSecret = "whsec_test_secret";

    // The router copies the settings, so changing `settings_` afterwards has no effect until
    // `start` is called again.
    void start(BillingSettings settings) {
        settings_ = std::move(settings);
        server_ = std::make_unique<http::testing::RunningServer>(billing_router(db_, settings_, console_));
    }
    // Sets the webhook secret alone; the other settings keep their defaults.
    void start() {
        BillingSettings settings;
        settings.webhook_secret = kSecret;
        start(std::move(settings));
    }

    // A registered user with a key; answers the key.
    std::string add_caller(const std::string& user_id, const std::string& email) {
        const std::string key = auth::generate_api_key().value();
        auto made = db::register_user(db_, user_id, email, "N", auth::hash_api_key(key), "default");
        // `EXPECT` and not `ASSERT`, because an `ASSERT` returns without a value and can't stand
        // in a function that answers a string.
        EXPECT_TRUE(made.ok()) << made.error();
        return key;
    }

    Answer get(const std::string& path, const std::string& key) {
        return call(server_->port(), "GET", path, {{"Authorization", "Bearer " + key}});
    }
    // Adds no Authorization header by itself: the webhook takes none, and protected paths can be
    // tried without a key.
    Answer post(const std::string& path, const std::vector<std::pair<std::string, std::string>>& headers,
                const std::string& body) {
        return call(server_->port(), "POST", path, headers, body);
    }

    BillingSettings settings_;
    std::shared_ptr<CapturedLines> console_ = std::make_shared<CapturedLines>();
    // Declared last and so destroyed first: the server goes down while the console, the settings
    // and the base fixture's store still exist.
    std::unique_ptr<http::testing::RunningServer> server_;
};

}  // namespace vorak::billing::testing
