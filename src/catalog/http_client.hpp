#pragma once
// The updater's HTTP(S) client: plain GETs with a time limit that covers the
// whole request and a bound on the body it will hold.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "catalog/result.hpp"

namespace vorak::catalog {

struct HttpResponse {
    long status = 0;
    std::string body;
};

// Where a request failed: before a response arrived (the address, the
// connection, the request, a redirect) or while its body was read.
enum class HttpStage { Request, Body };

struct HttpFault {
    HttpStage stage = HttpStage::Request;
    long status = 0;          // the response's status when the body stage failed
    std::string description;  // "error sending request for url (...): ..." and the like
};

using HttpResult = std::variant<HttpResponse, HttpFault>;

// One client per update check; the requests of a check share its
// connections. TLS uses the system's certificate store and proxies come from
// the usual environment variables (http_proxy, https_proxy, no_proxy, ...).
// Only http and https addresses are followed, redirects included.
class HttpClient {
public:
    // Fails only when the HTTP library cannot set up a transfer. A set
    // `cancel` flag aborts a running transfer.
    static Result<HttpClient> create(const std::atomic<bool>* cancel = nullptr);

    HttpClient(HttpClient&&) noexcept;
    HttpClient& operator=(HttpClient&&) noexcept;
    ~HttpClient();

    HttpResult get(const std::string& url, std::chrono::seconds time_limit, std::size_t max_body_bytes);

private:
    struct Impl;
    explicit HttpClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// "404 Not Found": the code and its standard reason phrase, or
// "<unknown status code>" in place of the phrase.
std::string status_text(long status);

// "16 MiB", "512 MiB", "1000 bytes": a byte limit as people read it.
std::string byte_limit_text(std::size_t bytes);

}  // namespace vorak::catalog
