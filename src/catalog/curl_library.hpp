#pragma once
// libcurl, loaded when the updater makes its first request rather than when
// the program starts: only `serve` with an update server needs it, and
// loading it with its dependencies costs every one-shot command many
// milliseconds.

#include <curl/curl.h>

#include "catalog/result.hpp"

namespace vorak::catalog {

// The functions of libcurl the updater calls.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* curl);
    CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* curl);
    const char* (*easy_strerror)(CURLcode code);
};

// Loads libcurl and runs its global set-up, once for the process; later
// calls answer the same. Fails with "cannot load the HTTP library: {}".
const Result<const CurlLibrary*>& curl_library();

}  // namespace vorak::catalog
