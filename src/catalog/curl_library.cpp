/*
 * Opens libcurl at run time and fills one process-wide table of function pointers from it. The
 * first call of curl_library opens the library, looks up each symbol and then runs the global
 * set-up through the table. The outcome is kept, a failure as well as a success, so later calls
 * try nothing again.
 */
#include "catalog/curl_library.hpp"

#include <dlfcn.h>

#include <string>

namespace vorak::catalog {
namespace {

// The ABI of the headers the program is built with.
constexpr const char* kLibraryName = "libcurl.so.4";

// `Fn` is deduced from the table's field. dlsym knows no types, so a field declared with the wrong
// signature would still resolve.
template <class Fn>
bool resolve(void* library, const char* symbol, Fn& fn, std::string& error) {
    void* address = dlsym(library, symbol);
    if (address == nullptr) {
        error = std::string("missing ") + symbol;
        return false;
    }
    fn = reinterpret_cast<Fn>(address);
    return true;
}

Result<const CurlLibrary*> load() {
    auto fail = [](const std::string& why) { return Failure{"cannot load the HTTP library: " + why}; };
    // Never unloaded: transfers may run until the process ends.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        return fail(why ? why : kLibraryName);
    }
    static CurlLibrary curl{};
    std::string error;
    // The chain stops at the first missing symbol, which is the one `error` then names.
    const bool found = resolve(library, "curl_global_init", curl.global_init, error) &&
                       resolve(library, "curl_easy_init", curl.easy_init, error) &&
                       resolve(library, "curl_easy_setopt", curl.easy_setopt, error) &&
                       resolve(library, "curl_easy_perform", curl.easy_perform, error) &&
                       resolve(library, "curl_easy_getinfo", curl.easy_getinfo, error) &&
                       resolve(library, "curl_easy_cleanup", curl.easy_cleanup, error) &&
                       resolve(library, "curl_easy_strerror", curl.easy_strerror, error);
    if (!found) return fail(error);
    if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return fail("its global set-up failed");
    return &curl;
}

}  // namespace

const Result<const CurlLibrary*>& curl_library() {
    // Threads arriving together wait here while one of them runs load.
    static const Result<const CurlLibrary*> library = load();
    return library;
}

}  // namespace vorak::catalog
