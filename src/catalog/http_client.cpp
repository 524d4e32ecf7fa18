/*
 * Runs blocking GET requests on one reused libcurl handle and sorts each outcome into a response
 * or a fault with its stage. Creating a client sets the options that hold for its whole life; each
 * get then resets the per-request state, sets the address and limits and performs the transfer.
 * During it libcurl calls back into Impl to collect the body and to ask whether to stop. Because
 * that state is shared between calls, one client can run only one transfer at a time.
 */
#include "catalog/http_client.hpp"

#include <fmt/format.h>

#include "catalog/curl_library.hpp"

namespace vorak::catalog {
namespace {

bool has_http_scheme(std::string_view url) {
    auto starts_with_nocase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return starts_with_nocase("http://") || starts_with_nocase("https://");
}

}  // namespace

// libcurl keeps the address of this object and of its error buffer, so it lives on the heap, where
// moving the HttpClient does not move it.
struct HttpClient::Impl {
    const CurlLibrary* api = nullptr;
    CURL* curl = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    std::string body;
    std::size_t max_body = 0;
    bool oversize = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Impl() {
        if (curl) api->easy_cleanup(curl);
    }

    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self_ptr) {
        auto* self = static_cast<Impl*>(self_ptr);
        const std::size_t bytes = size * count;
        // Subtracting from the limit avoids a sum that could overflow, and the body never outgrows
        // the limit, so the difference cannot wrap. With a limit of 10 and 8 bytes held, 2 more
        // fit and 3 do not. This also catches bodies that declare no length.
        if (bytes > self->max_body - self->body.size()) {
            self->oversize = true;
            return 0;  // makes the transfer fail with a write error
        }
        self->body.append(data, bytes);
        return bytes;
    }

    static int on_progress(void* self_ptr, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        const auto* self = static_cast<Impl*>(self_ptr);
        // A non-zero answer makes libcurl abort the transfer; without a flag it is never cancelled
        // from here.
        return self->cancel && self->cancel->load() ? 1 : 0;
    }
};

Result<HttpClient> HttpClient::create(const std::atomic<bool>* cancel) {
    const auto& library = curl_library();
    if (!library) return library.failure();
    const CurlLibrary& api = **library;
    auto impl = std::make_unique<Impl>();
    impl->api = &api;
    impl->curl = api.easy_init();
    if (!impl->curl) return Failure{"could not create the HTTP client"};
    impl->cancel = cancel;
    CURL* c = impl->curl;
    // Keeps libcurl from using signals for its timeouts, which would be unsafe with several
    // threads.
    api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // The scheme check in get sees only the first address; this holds redirect targets to the same
    // two schemes.
    api.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.easy_setopt(c, CURLOPT_WRITEFUNCTION, &Impl::on_body);
    api.easy_setopt(c, CURLOPT_WRITEDATA, impl.get());
    // Progress calls are off by default, and without this on_progress would never run and
    // cancelling would have no effect.
    api.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Impl::on_progress);
    api.easy_setopt(c, CURLOPT_XFERINFODATA, impl.get());
    api.easy_setopt(c, CURLOPT_ERRORBUFFER, impl->error);
    return HttpClient(std::move(impl));
}

HttpClient::HttpClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;
HttpClient::~HttpClient() = default;

HttpResult HttpClient::get(const std::string& url, std::chrono::seconds time_limit, std::size_t max_body_bytes) {
    if (!has_http_scheme(url)) {
        return HttpFault{HttpStage::Request, 0,
                         fmt::format("builder error: \"{}\" is not an absolute http or https address", url)};
    }
    Impl& s = *impl_;
    s.body.clear();
    s.max_body = max_body_bytes;
    // A mark left by an earlier request would make a later, unrelated failure look like an
    // oversized body.
    s.oversize = false;
    s.error[0] = '\0';
    const CurlLibrary& api = *s.api;
    CURL* c = s.curl;
    api.easy_setopt(c, CURLOPT_HTTPGET, 1L);
    api.easy_setopt(c, CURLOPT_URL, url.c_str());
    api.easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(time_limit.count() * 1000));
    // Refuses a declared length above the bound before any of the body arrives.
    api.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_body_bytes));

    const CURLcode rc = api.easy_perform(c);
    long status = 0;
    api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Any completed transfer is a response, a 404 included; judging the status is left to the
    // caller.
    if (rc == CURLE_OK) return HttpResponse{status, std::move(s.body)};
    s.body.clear();

    // Takes the most telling text at hand: the cancellation, then libcurl's own message for this
    // transfer, then the general text for the code.
    const std::string detail = rc == CURLE_ABORTED_BY_CALLBACK ? std::string("transfer cancelled")
                               : s.error[0]                    ? std::string(s.error)
                                                               : std::string(api.easy_strerror(rc));
    long redirects = 0;
    api.easy_getinfo(c, CURLINFO_REDIRECT_COUNT, &redirects);
    // The redirect count tells apart two cases of one code: a refused scheme after a redirect is a
    // redirect fault, while one in the address given is a builder fault below.
    if (rc == CURLE_TOO_MANY_REDIRECTS || (rc == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0)) {
        return HttpFault{HttpStage::Request, 0, fmt::format("error following redirect for url ({}): {}", url, detail)};
    }
    if (rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL) {
        return HttpFault{HttpStage::Request, 0, fmt::format("builder error for url ({}): {}", url, detail)};
    }
    // Tested before the status: on_body's refusal reaches here as a plain write error, which the
    // next branch would report without naming the limit.
    if (s.oversize || rc == CURLE_FILESIZE_EXCEEDED) {
        return HttpFault{HttpStage::Body, status,
                         fmt::format("request or response body error for url ({}): response body exceeds the limit "
                                     "of {}",
                                     url, byte_limit_text(max_body_bytes))};
    }
    // A status other than 0 shows that an answer had begun, so the fault is placed in the body;
    // with 0, it is placed in the request.
    if (status != 0) {
        return HttpFault{HttpStage::Body, status,
                         fmt::format("request or response body error for url ({}): {}", url, detail)};
    }
    return HttpFault{HttpStage::Request, 0, fmt::format("error sending request for url ({}): {}", url, detail)};
}

}  // namespace vorak::catalog
