// Exact paths, and where a group's layer stands: in front of its routes,
// their wrong-method answers and (for the group merged last) unknown paths.

#include <gtest/gtest.h>

#include "http/body.hpp"
#include "http/router.hpp"

namespace vorak::http {
namespace {

// The router tests pass requests straight to Router::handle, with no socket or server. Each
// handler and the layer answer with a text of their own, so status and body together show how far
// a request got. two_groups() builds an open group and a gated one, call() makes one request with
// or without the key, and the table lists what must come back. The BodyRules tests need no router:
// they call the content-type and body checks directly.
Handler answer(std::string text) {
    // The text is captured by value because the handler runs long after answer() has returned; a
    // reference would dangle.
    return [text](Request&) { return text_response(200, text); };
}

// A layer that refuses unless the request carries "Authorization: ok".
Layer gate() {
    // A layer decides by calling next or not: without the call the route's handler is never
    // reached. The name asked for is lower case while call() sends "Authorization", so the keyed
    // cases get past only if the header lookup ignores case.
    return [](Request& request, const Handler& next) {
        if (request.header("authorization") != "ok") return text_response(401, "gate");
        return next(request);
    };
}

Router two_groups() {
    Router router;
    // The order of the merges matters: with the gated group first, a keyless GET /nowhere would no
    // longer meet the gate and its 401 row would fail.
    router.merge({{{"GET", "/health", answer("health")}, {"POST", "/auth/register", answer("register")}}, {}});
    router.merge({{{"POST", "/predict", answer("predict")}}, gate()});
    return router;
}

Response call(const Router& router, std::string method, std::string path, bool key) {
    Request request;
    request.method = std::move(method);
    request.path = std::move(path);
    if (key) request.headers.push_back({"Authorization", "ok"});
    return router.handle(request);
}

TEST(Router, AnswersByExactPathAndLayer) {
    const Router router = two_groups();
    struct Case {
        const char* method;
        const char* path;
        bool key;
        unsigned status;
        const char* body;
    } cases[] = {
        {"GET", "/health", false, 200, "health"},
        {"POST", "/health", false, 405, ""},      // public path, wrong method: no layer
        {"POST", "/health", true, 405, ""},
        {"GET", "/health/", true, 404, ""},       // no trailing-slash variant
        {"GET", "/health/", false, 401, "gate"},  // unknown paths pass the last group's layer
        {"GET", "/nowhere", false, 401, "gate"},
        {"GET", "/predict", false, 401, "gate"},  // protected path, wrong method: layer first
        {"GET", "/predict", true, 405, ""},
        {"POST", "/predict", false, 401, "gate"},
        {"POST", "/predict", true, 200, "predict"},
        {"post", "/predict", true, 405, ""},      // methods are case-sensitive
    };
    for (const auto& c : cases) {
        const Response r = call(router, c.method, c.path, c.key);
        EXPECT_EQ(r.status, c.status) << c.method << ' ' << c.path << " key=" << c.key;
        EXPECT_EQ(r.body, c.body) << c.method << ' ' << c.path;
        // The router's own 404 and 405 have an empty body, so they must not announce a content
        // type either.
        if (r.status == 404 || r.status == 405) {
            EXPECT_TRUE(r.content_type.empty());
        }
    }
}

TEST(Router, RefusesAPathGivenTwice) {
    // The two routes differ in method and come from separate merges, so the path alone is what
    // clashes.
    Router router;
    router.merge({{{"GET", "/a", answer("a")}}, {}});
    EXPECT_THROW(router.merge({{{"POST", "/a", answer("b")}}, {}}), std::logic_error);
}

TEST(BodyRules, JsonContentTypes) {
    // Letter case, outer spaces and parameters after the semicolon do not count, and a subtype
    // ending in +json is enough.
    for (const char* yes : {"application/json", "application/json; charset=utf-8", "Application/JSON",
                            "application/problem+json", "application/vnd.api+json;v=1", " application/json "}) {
        EXPECT_TRUE(is_json_content_type(yes)) << yes;
    }
    // Near misses: +json must end the subtype, both halves must be there, and a space inside the
    // type is not trimmed.
    for (const char* no : {"", "text/plain", "text/json", "application/jsonx", "application/json+xml",
                           "application", "application/", "/json", "json", "application/ json",
                           "application/json\xc3\xa9"}) {
        EXPECT_FALSE(is_json_content_type(no)) << no;
    }
}

TEST(BodyRules, ContentTypeIsCheckedBeforeLength) {
    Request request;
    // Both faults are present at once, no content type and a body over the limit, so the 415 below
    // proves which check comes first.
    request.body_too_large = true;
    auto refusal = refuse_body(request);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, 415u);
    EXPECT_EQ(refusal->body, "Expected request with `Content-Type: application/json`");
    EXPECT_EQ(refusal->content_type, "text/plain; charset=utf-8");

    // Only the type is put right, which uncovers the length refusal.
    request.headers.push_back({"Content-Type", "application/json"});
    refusal = refuse_body(request);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, 413u);
    EXPECT_EQ(refusal->body, "Failed to buffer the request body: length limit exceeded");

    request.body_too_large = false;
    EXPECT_FALSE(refuse_body(request));
}

}  // namespace
}  // namespace vorak::http
