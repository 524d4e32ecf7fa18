/*
 * Runs the service inside the test process and talks to it over real loopback connections. A test
 * calls `start`, which builds the settings, starts the service and sets four threads to run the
 * shared io_context; requests then go through `call`, which wraps libcurl and turns a transport
 * error into a test failure. The same database file is also opened directly, so tests can set up
 * or inspect rows that no route exposes. Shutdown order matters, because the threads use the
 * io_context until they are joined.
 */
#pragma once
// The real service in-process on port 0, with a fresh database and a copy of
// the default catalog in a temporary folder, and a libcurl client that
// speaks HTTP/1.1 or HTTP/2 with prior knowledge.

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/locked_stream.hpp"
#include "db/store_fixture.hpp"
#include "server/service.hpp"

namespace vorak::server::testing {

enum class Protocol { http1, http2 };

struct Answer {
    // Stays 0 when the transfer fails, which matches no HTTP status. It is a long because libcurl
    // writes the code through a pointer to long.
    long status = 0;
    std::string content_type;
    std::string body;
    // Parses afresh on each call and throws if the body is not JSON.
    nlohmann::json json() const { return nlohmann::json::parse(body); }
};

// One easy handle per call; `headers` are whole header lines. Answers
// libcurl's code; `answer` holds what came.
inline CURLcode try_call(Answer& answer, std::uint16_t port, Protocol protocol, const std::string& method,
                         const std::string& path, const std::vector<std::string>& headers = {},
                         const std::string* body = nullptr) {
    CURL* curl = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Replaces only the method word. Whether a body is sent depends on the post fields below, so a
    // POST without one is possible.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
                     protocol == Protocol::http2 ? CURL_HTTP_VERSION_2_PRIOR_KNOWLEDGE : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // Ignores any proxy set in the environment, which could otherwise take the loopback requests.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_slist* list = nullptr;
    for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
    list = curl_slist_append(list, "Expect:");  // no 100-continue round for large bodies
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // With post fields set, libcurl adds its own form content type unless `headers` brings a
    // Content-Type line.
    if (body != nullptr) {
        // libcurl keeps this pointer without copying, so the body must live until the transfer
        // ends. The explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    // The plus turns the lambda into a plain function pointer, which a variadic call needs.
    // libcurl may call it several times per answer, so it appends; returning another count would
    // abort the transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* out) {
        static_cast<std::string*>(out)->append(data, size * n);
        return size * n;
    });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        // The string belongs to the handle, so it is copied before the cleanup.
        if (type != nullptr) answer.content_type = type;
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return rc;
}

inline Answer call(std::uint16_t port, Protocol protocol, const std::string& method, const std::string& path,
                   const std::vector<std::string>& headers = {}, const std::string* body = nullptr) {
    Answer answer;
    const CURLcode rc = try_call(answer, port, protocol, method, path, headers, body);
    if (rc != CURLE_OK) ADD_FAILURE() << method << ' ' << path << ": " << curl_easy_strerror(rc);
    return answer;
}

inline const std::vector<std::string> kJson = {"Content-Type: application/json"};

// Starts nothing by itself: a test or a derived SetUp calls `start` before using the port, the
// requests or the database helpers.
class ServiceTest : public ::testing::Test {
protected:
    // The guard keeps `run` from returning while the service has nothing to do. The catalog is a
    // copy, so a test may change it without touching the source tree.
    ServiceTest() : work_(boost::asio::make_work_guard(io_)) {
        std::filesystem::copy_file(std::filesystem::path(VORAK_SOURCE_DIR) / "models/catalog.json", catalog_path());
    }

    // The service goes first, while its threads still run; then the guard is released and the
    // context stopped so that `run` returns. Each thread must be joined, since destroying a
    // joinable one terminates the process.
    ~ServiceTest() override {
        service_.reset();
        work_.reset();
        io_.stop();
        for (auto& t : threads_) t.join();
    }

    void start(std::vector<std::string> admin_key_digests = {}, std::string webhook_secret = {}) {
        Settings settings;
        settings.db_path = db_path_.empty() ? dir_.file("vorak.db").string() : db_path_;
        settings.catalog_path = catalog_path().string();
        settings.admin_key_digests = std::move(admin_key_digests);
        settings.billing.webhook_secret = std::move(webhook_secret);
        service_ = Service::start(io_, settings, 0, out_, err_);
        ASSERT_TRUE(service_) << err_.str();
        for (int i = 0; i < 4; ++i) threads_.emplace_back([this] { io_.run(); });
        // These handles open vorak.db in the temporary folder whatever `db_path_` says, so a test
        // that sets it must name the same file for them to see the service's rows.
        auto opened = db::open_database(dir_.file("vorak.db").string());
        ASSERT_TRUE(opened);
        db_ = std::make_unique<db::DbHandle>(*opened);
        raw_ = std::make_unique<db::testing::RawDb>(dir_.file("vorak.db"));
    }

    std::filesystem::path catalog_path() const { return dir_.file("catalog.json"); }
    std::uint16_t port() const { return service_->port(); }

    Answer get(const std::string& path, const std::vector<std::string>& headers = {},
               Protocol protocol = Protocol::http1) {
        return call(port(), protocol, "GET", path, headers);
    }
    Answer post(const std::string& path, const std::string& body, std::vector<std::string> headers = kJson,
                Protocol protocol = Protocol::http1) {
        return call(port(), protocol, "POST", path, headers, &body);
    }

    // Registers through the service and answers the new key.
    std::string register_user(const std::string& email) {
        const auto answer = post("/auth/register", nlohmann::json{{"email", email}, {"name", "N"}}.dump());
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.json().at("api_key").get<std::string>();
    }
    // Gives an empty string for an unknown e-mail, so an update built on it changes no row. The
    // e-mail is pasted into the SQL and must not contain a quote.
    std::string user_id_of(const std::string& email) {
        return raw_->value("SELECT id FROM users WHERE email = '" + email + "'").value_or("");
    }
    void set_tier(const std::string& email, const std::string& tier) {
        raw_->exec("UPDATE subscriptions SET tier = '" + tier + "' WHERE user_id = '" + user_id_of(email) + "'");
    }
    static std::vector<std::string> bearer(const std::string& key, bool json = true) {
        std::vector<std::string> headers{"Authorization: Bearer " + key};
        if (json) headers.push_back("Content-Type: application/json");
        return headers;
    }

    // Declared first and so destroyed last, after the handles on files inside it.
    db::testing::TempDir dir_;
    std::string db_path_;  // what VORAK_DB_PATH says; empty: vorak.db in dir_
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::ostringstream out_;
    vorak::testing::LockedStream err_;  // the console: its lines may come from the service's threads
    std::unique_ptr<Service> service_;
    std::vector<std::thread> threads_;
    std::unique_ptr<db::DbHandle> db_;
    std::unique_ptr<db::testing::RawDb> raw_;
};

}  // namespace vorak::server::testing
