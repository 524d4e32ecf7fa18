// Every route over HTTP/1.1 and HTTP/2: one table of requests and their
// exact answers, run against the real service on loopback.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auth/api_key.hpp"
#include "db/operations.hpp"
#include "http/limits.hpp"
#include "service_fixture.hpp"

namespace vorak::server::testing {
namespace {

// Content types are compared as whole strings, so the missing charset here and its presence in the
// text type are both part of what is checked.
constexpr const char* kJsonType = "application/json";
constexpr const char* kText = "text/plain; charset=utf-8";
// The answer when no usable key can be read from the header: none sent, `bearer` in lower case,
// two blanks, a doubled `Bearer`, or a byte outside ASCII. A readable key that is not known gets
// "Invalid API key" instead, as `vk_live_` alone does.
constexpr const char* kMalformed =
    R"({"error":"Missing or invalid Authorization header","hint":"Send `Authorization: Bearer vk_live_...`"})";

// "{free}", "{pro}" and "{revoked}" in a header stand for those callers' keys.
struct Case {
    const char* name;
    const char* method;
    const char* path;
    // Whole header lines. The markers are filled in just before the request, because the keys
    // exist only once SetUp has registered the users.
    std::vector<std::string> headers;
    // Sent as it stands, without marker replacement. An empty string means that the request
    // carries no body at all.
    std::string body;
    // Without a key, a wrong method gets 405 on a public path such as /health but 401 on a
    // protected one such as /predict. An unknown path without a key is also 401, and turns into
    // 404 once a key is sent.
    long status;
    // Empty means that the answer must come without a content type, as the bare 404 and 405
    // answers do.
    std::string content_type;
    // The complete body, compared byte for byte, so key order and number formatting in JSON
    // answers count too.
    std::string answer;
};

const std::string kOlsRows = R"([{"close":1},{"close":2},{"close":3.5},{"close":3}])";

// The rows share one running service, but none of them succeeds in adding a user or a key, so they
// can be reordered freely. Where a request breaks several rules at once, the expected answer shows
// which check comes first: the body `{` without a key gets 401 from /billing/checkout, but 400 for
// its signature from /billing/webhook, which asks for no key.
std::vector<Case> cases() {
    const std::vector<std::string> free_json = {"Authorization: Bearer {free}", "Content-Type: application/json"};
    const std::vector<std::string> pro_json = {"Authorization: Bearer {pro}", "Content-Type: application/json"};
    const std::vector<std::string> free_key = {"Authorization: Bearer {free}"};
    // A valid body for the rows that are refused before the model runs. Since nothing is wrong
    // with it, the refusal can come only from the key or the content type.
    const std::string ols = R"({"task":"forecast","model":"ols","symbol":"X","data":)" + kOlsRows + "}";
    // Pastes both arguments in without escaping, so `model` must be legal inside a JSON string and
    // `rows` must be a JSON array. The spelling of the model is kept: "OLS" comes back as
    // requested_model "OLS", while the output names the model "ols".
    auto predict = [](const std::string& model, const std::string& rows = kOlsRows) {
        return R"({"task":"forecast","model":")" + model + R"(","symbol":"X","data":)" + rows + "}";
    };
    // Columns in the parse errors count the bytes read so far, so editing a body moves them:
    // `{"task":` ends at column 8, and `{"task":"Forecast"` at column 18, where the unknown
    // variant is noticed. The name limit is tested from both sides: 257 letters are too long,
    // while "ols" plus 253 letters makes 256, passes the length check and fails only because no
    // such model is found.
    return {
        // Refusal order: key check, content type, length, then the record.
        {"no key before content type", "POST", "/predict", {"Content-Type: text/plain"}, ols, 401, kJsonType, kMalformed},
        {"content type with key", "POST", "/predict", {"Authorization: Bearer {free}", "Content-Type: text/plain"}, ols,
         415, kText, "Expected request with `Content-Type: application/json`"},
        {"no content type", "POST", "/predict", free_key, ols, 415, kText,
         "Expected request with `Content-Type: application/json`"},
        {"json suffix type", "POST", "/predict",
         {"Authorization: Bearer {free}", "Content-Type: application/vnd.x+json; charset=utf-8"}, predict("garch"),
         403, kText, "Model 'garch' is not available on Free tier. Upgrade to Pro for full access."},
        {"malformed", "POST", "/predict", free_json, R"({"task":)", 400, kText,
         "Failed to parse the request body as JSON: task: EOF while parsing a value at line 1 column 8"},
        {"empty body", "POST", "/predict", free_json, "", 400, kText,
         "Failed to parse the request body as JSON: EOF while parsing a value at line 1 column 0"},
        {"wrong shape", "POST", "/predict", free_json, R"({"task":"forecast","symbol":"X"})", 422, kText,
         "Failed to deserialize the JSON body into the target type: missing field `data` at line 1 column 32"},
        {"unknown task", "POST", "/predict", free_json, R"({"task":"Forecast","symbol":"X","data":[]})", 422, kText,
         "Failed to deserialize the JSON body into the target type: task: unknown variant `Forecast`, expected one "
         "of `forecast`, `signal`, `portfolio`, `text` at line 1 column 18"},
        {"bad key before bad body", "POST", "/predict", {"Authorization: Bearer vk_live_nope", "Content-Type: application/json"},
         "{", 401, kJsonType, R"({"error":"Invalid API key"})"},
        // The key check's refusals.
        {"lower-case bearer", "POST", "/predict", {"Authorization: bearer {free}"}, ols, 401, kJsonType, kMalformed},
        {"two blanks", "POST", "/predict", {"Authorization: Bearer  {free}"}, ols, 401, kJsonType, kMalformed},
        {"bearer twice", "POST", "/predict", {"Authorization: Bearer Bearer {free}"}, ols, 401, kJsonType, kMalformed},
        {"prefix only", "POST", "/predict", {"Authorization: Bearer vk_live_"}, ols, 401, kJsonType,
         R"({"error":"Invalid API key"})"},
        {"key plus a letter", "POST", "/predict", {"Authorization: Bearer {free}x"}, ols, 401, kJsonType,
         R"({"error":"Invalid API key"})"},
        {"high byte", "POST", "/predict", {"Authorization: Bearer {free}\xc3\xa9"}, ols, 401, kJsonType, kMalformed},
        {"revoked", "POST", "/predict", {"Authorization: Bearer {revoked}", "Content-Type: application/json"}, ols, 403,
         kJsonType, R"({"error":"API key has been revoked"})"},
        {"bare key", "POST", "/predict", {"Authorization: {free}", "Content-Type: application/json"}, predict("garch"),
         403, kText, "Model 'garch' is not available on Free tier. Upgrade to Pro for full access."},
        // Prediction.
        {"horizon 0", "POST", "/predict", free_json,
         R"({"task":"forecast","model":"ols","symbol":"X","data":[{"close":1}],"horizon":0})", 400, kText,
         "A positive horizon and non-empty data are required"},
        {"no rows", "POST", "/predict", free_json, predict("ols", "[]"), 400, kText,
         "A positive horizon and non-empty data are required"},
        {"blank in name", "POST", "/predict", free_json, predict("o ls"), 400, kText,
         "Model must contain only letters, numbers, '-', '_' or '.'"},
        {"accented name", "POST", "/predict", free_json, predict("ol\xc3\xa9"), 400, kText,
         "Model must contain only letters, numbers, '-', '_' or '.'"},
        {"name too long", "POST", "/predict", free_json, predict(std::string(257, 'a')), 400, kText,
         "Model name too long"},
        {"longest name", "POST", "/predict", free_json, predict("ols" + std::string(253, 'a')), 422, kText,
         "model 'ols" + std::string(253, 'a') + "' not found in data/information valuation"},
        {"empty name on free", "POST", "/predict", free_json, predict(""), 403, kText,
         "Model '' is not available on Free tier. Upgrade to Pro for full access."},
        {"default model on free", "POST", "/predict", free_json, R"({"task":"text","symbol":"X","data":[{}]})", 403,
         kText, "Model 'multitask' is not available on Free tier. Upgrade to Pro for full access."},
        {"marker on free", "POST", "/predict", free_json, predict("bilstm"), 403, kText,
         "Model 'bilstm' requires Enterprise tier. Current tier: free"},
        {"marker on pro", "POST", "/predict", pro_json, predict("XGBoost"), 403, kText,
         "Model 'XGBoost' requires Enterprise tier. Current tier: pro"},
        {"model failure", "POST", "/predict", pro_json, predict("OLS", R"([{"close":1}])"), 422, kText,
         "data must contain at least two numeric 'close' values"},
        {"success", "POST", "/predict", free_json, predict("OLS"), 200, kJsonType,
         R"({"model":"vorak-multitask","requested_model":"OLS","task":"forecast","symbol":"X","output":)"
         R"({"adj_r_squared":0.6440677966101694,"intercept":1.25,"model":"ols","n_observations":4,)"
         R"("r_squared":0.7627118644067796,"slope":0.75,"std_error_slope":0.2958039891549808,)"
         R"("t_statistic":2.53546276418555,"task":"forecast"},"rows_received":4,"tier":"free"})"},
        // Registration and keys.
        {"blank e-mail", "POST", "/auth/register", {"Content-Type: application/json"},
         R"({"email":" \t\u3000","name":"x"})", 400, kText, "Email is required"},
        {"taken e-mail", "POST", "/auth/register", {"Content-Type: application/json"},
         R"({"email":"\u00a0free@example.com ","name":""})", 409, kText, "Email already registered"},
        {"no name", "POST", "/auth/register", {"Content-Type: application/json"}, R"({"email":"x@y"})", 422, kText,
         "Failed to deserialize the JSON body into the target type: missing field `name` at line 1 column 15"},
        {"register without type", "POST", "/auth/register", {}, R"({"email":"x@y","name":""})", 415, kText,
         "Expected request with `Content-Type: application/json`"},
        {"key without label", "POST", "/auth/key", free_json, "{}", 422, kText,
         "Failed to deserialize the JSON body into the target type: missing field `label` at line 1 column 2"},
        {"key without key", "POST", "/auth/key", {"Content-Type: application/json"}, R"({"label":"x"})", 401,
         kJsonType, kMalformed},
        {"keys without key", "GET", "/auth/keys", {}, "", 401, kJsonType, kMalformed},
        // Billing routes: their place in the groups.
        {"subscription without key", "GET", "/subscription", {}, "", 401, kJsonType, kMalformed},
        {"usage with wrong method", "POST", "/subscription/usage", free_key, "", 405, "", ""},
        {"checkout for free", "POST", "/billing/checkout", free_json, R"({"tier":"free"})", 400, kText,
         "Free tier does not require checkout"},
        {"checkout without key", "POST", "/billing/checkout", {"Content-Type: application/json"}, "{", 401, kJsonType,
         kMalformed},
        {"webhook unsigned", "POST", "/billing/webhook", {"Content-Type: application/json"}, "{", 400, kText,
         "Invalid signature"},
        {"webhook without type", "POST", "/billing/webhook", {}, "{}", 415, kText,
         "Expected request with `Content-Type: application/json`"},
        {"webhook with wrong method", "GET", "/billing/webhook", {}, "", 405, "", ""},
        // Health, catalog, reload.
        {"health", "GET", "/health", {}, "", 200, kJsonType, R"({"status":"ok"})"},
        {"reload without key", "POST", "/admin/reload", {}, "", 401, kJsonType, kMalformed},
        {"reload by a non-operator", "POST", "/admin/reload", free_key, "", 403, kJsonType,
         R"({"error":"Admin access required"})"},
        // 404 and 405, with and without a key.
        {"wrong method on protected, key", "GET", "/predict", free_key, "", 405, "", ""},
        {"wrong method on protected, no key", "GET", "/predict", {}, "", 401, kJsonType, kMalformed},
        {"wrong method on reload, key", "GET", "/admin/reload", free_key, "", 405, "", ""},
        {"wrong method on reload, no key", "GET", "/admin/reload", {}, "", 401, kJsonType, kMalformed},
        {"unknown path, key", "GET", "/nowhere", free_key, "", 404, "", ""},
        {"trailing slash, key", "GET", "/health/", free_key, "", 404, "", ""},
        {"unknown path, no key", "GET", "/health/", {}, "", 401, kJsonType, kMalformed},
        {"wrong method on public, key", "POST", "/health", free_key, "", 405, "", ""},
        {"wrong method on public, no key", "POST", "/health", {}, "", 405, "", ""},
        {"wrong method on catalog", "DELETE", "/catalog", {}, "", 405, "", ""},
    };
}

// Each test runs once per protocol, and each run has its own service, database and users, so
// nothing carries over between the two.
class Routes : public ServiceTest, public ::testing::WithParamInterface<Protocol> {
protected:
    // The service has to be started first, because users are registered over HTTP. The tier and
    // the revocation are then written straight into the database behind the running service. The
    // free user is left as registration made it, and the table relies on that being the free tier.
    void SetUp() override {
        start();
        keys_["{free}"] = register_user("free@example.com");
        keys_["{pro}"] = register_user("pro@example.com");
        set_tier("pro@example.com", "pro");
        keys_["{revoked}"] = register_user("revoked@example.com");
        // Matches by user, so it would revoke every key this user has; at this point that is the
        // one returned by registration.
        raw_->exec("UPDATE api_keys SET revoked = 1 WHERE user_id = '" + user_id_of("revoked@example.com") + "'");
    }
    // Replaces every marker in a copy of the text and leaves other text alone. The search restarts
    // from the beginning after each replacement, which ends because a key does not contain its own
    // marker. "Bearer {free}x" becomes the real key with an x behind it, which is how the table
    // builds a key that is almost right.
    std::string with_keys(std::string text) const {
        for (const auto& [marker, key] : keys_) {
            for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker)) text.replace(at, marker.size(), key);
        }
        return text;
    }
    // Maps a marker, braces included, to the key that registration returned. Tests that build
    // their headers directly look keys up here as well.
    std::map<std::string, std::string> keys_;
};

// Uses EXPECT throughout, so one wrong row does not hide the ones after it, and each message names
// its row.
TEST_P(Routes, AnswerTable) {
    for (const auto& c : cases()) {
        std::vector<std::string> headers;
        for (const auto& h : c.headers) headers.push_back(with_keys(h));
        const std::string body = c.body;
        // A null pointer, unlike a pointer to an empty string, makes the client send no body.
        const Answer a = call(port(), GetParam(), c.method, c.path, headers, c.body.empty() ? nullptr : &body);
        // The body is printed next to a wrong status because its text tells which check answered.
        EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body;
        EXPECT_EQ(a.content_type, c.content_type) << c.name;
        EXPECT_EQ(a.body, c.answer) << c.name;
    }
}

// Pins the limit to the byte and then its place in the order of refusals: the key and the content
// type are both judged before the length.
TEST_P(Routes, BodyLengthLimit) {
    const auto headers = bearer(keys_.at("{free}"));
    // Exactly the limit: read (and refused only for its content).
    std::string body = R"({"task":"forecast","model":"garch","symbol":"X","data":[{}]})";
    // Pads with blanks after the closing brace. JSON allows trailing whitespace, so the body stays
    // valid at exactly the limit, and the 403 for the model proves that it was read and parsed.
    body.resize(http::kMaxBodyBytes, ' ');
    auto a = call(port(), GetParam(), "POST", "/predict", headers, &body);
    EXPECT_EQ(a.status, 403) << a.body;
    // One byte over the limit. The same body serves the three requests that follow, so only their
    // headers differ.
    body.push_back(' ');
    a = call(port(), GetParam(), "POST", "/predict", headers, &body);
    EXPECT_EQ(a.status, 413);
    EXPECT_EQ(a.body, "Failed to buffer the request body: length limit exceeded");
    a = call(port(), GetParam(), "POST", "/predict", {"Content-Type: application/json"}, &body);
    EXPECT_EQ(a.status, 401) << "the key check comes before the length";
    // Passing false leaves out the JSON content type while the key stays valid, so the key check
    // passes and the content type is what gets refused.
    a = call(port(), GetParam(), "POST", "/predict", bearer(keys_.at("{free}"), false), &body);
    EXPECT_EQ(a.status, 415) << "the content type comes before the length";
    // A new request after the refused bodies shows that the service still answers. It goes over
    // HTTP/1.1 in both runs, the default of `get`.
    EXPECT_EQ(get("/health").status, 200);
}

// The lambda puts the protocol into the test name, where gtest would otherwise use the index 0 or
// 1. Such names may contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothProtocols, Routes, ::testing::Values(Protocol::http1, Protocol::http2),
                         [](const auto& info) { return info.param == Protocol::http1 ? "http1" : "http2"; });

}  // namespace
}  // namespace vorak::server::testing
