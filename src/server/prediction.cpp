/*
 * Takes one prediction request from its checks to its answer. The body is checked first, then the
 * tier's access to the model, then a run is reserved within the limits, and only then does the
 * model run. Refusals before the run stamp the key's use and reply at once. After a run the reply
 * is sent from the callback of record_run, so a result goes out only when its usage was recorded.
 */
#include "server/prediction.hpp"

#include <fmt/format.h>

#include "auth/tiers.hpp"
#include "db/metering.hpp"
#include "models/runtime/run_model.hpp"

namespace vorak::server {

namespace {

// Explicit ASCII ranges keep the answer independent of the locale and well defined for negative
// char values.
bool is_model_name_char(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// Every byte of a non-ASCII character is outside the accepted set, so a
// byte walk refuses exactly what a character walk refuses.
bool is_model_name(std::string_view name) noexcept {
    // An empty name passes, as it has no character to refuse.
    for (char c : name) {
        if (!is_model_name_char(c)) return false;
    }
    return true;
}

// No limit is shown as -1, so 12 runs on an unlimited day read "Daily: 12/-1".
std::string limit_text(const std::optional<std::int64_t>& limit) { return limit ? std::to_string(*limit) : "-1"; }

http::Response rate_limited(const auth::RateLimitStatus& limits) {
    return http::text_response(429, fmt::format("Rate limit exceeded for {} tier. Daily: {}/{}  Monthly: {}/{}",
                                                limits.tier, limits.used_today, limit_text(limits.daily_limit),
                                                limits.used_month, limit_text(limits.monthly_limit)));
}

// Any access value other than EnterpriseOnly gets the Free tier text, so this must not be called
// for an allowed model.
http::Response refused_model(auth::ModelAccess access, const std::string& model, const std::string& tier) {
    if (access == auth::ModelAccess::EnterpriseOnly) {
        return http::text_response(403, fmt::format("Model '{}' requires Enterprise tier. Current tier: {}", model, tier));
    }
    return http::text_response(
        403, fmt::format("Model '{}' is not available on Free tier. Upgrade to Pro for full access.", model));
}

// Every refusal before the run: the key was good, so its use is stamped.
http::Response refuse(const db::DbHandle& db, const auth::Authenticated& caller, http::Response answer) {
    // Only refusals stamp the key here; a run that goes ahead hands the key hash to record_run
    // instead.
    db::stamp_key_use(db, caller.key_hash);
    return answer;
}

// Returns nothing when the request is acceptable, otherwise the answer for the first rule broken.
// The length is tested before the characters, so an overlong name is not walked.
std::optional<http::Response> check_request(const records::PredictionRequest& request) {
    if (request.horizon == 0 || request.data.empty()) {
        return http::text_response(400, "A positive horizon and non-empty data are required");
    }
    if (request.model.size() > kMaxModelNameBytes) return http::text_response(400, "Model name too long");
    if (!is_model_name(request.model)) {
        return http::text_response(400, "Model must contain only letters, numbers, '-', '_' or '.'");
    }
    return std::nullopt;
}

}  // namespace

http::Response usage_not_recorded() {
    // The client gets this fixed text; the database's own error goes to the console in predict.
    return http::json_text_response(R"({"error":"Usage could not be recorded; try again later"})", 503);
}

void predict(const db::DbHandle& db, const auth::Authenticated& caller, const records::PredictionRequest& request,
             std::shared_ptr<const ConsoleLines> console, http::Reply reply) {
    if (auto refusal = check_request(request)) return reply(refuse(db, caller, std::move(*refusal)));
    const auth::AuthUser& user = caller.user;
    const std::string& model = request.model;

    // Limits come before gating; a request the gate refuses anyway only
    // needs the counts to tell a 429 from its 403.
    const auto access = auth::check_model_access(auth::parse_tier(user.tier), model);
    // This branch only counts runs and reserves none, so asking for a model outside the tier does
    // not use up the allowance. A caller already over a limit gets 429 here even though the model
    // would be refused too.
    if (access != auth::ModelAccess::Allowed) {
        const auto used = db::count_runs(db, user.user_id);
        if (!used) return reply(refuse(db, caller, http::text_response(500, used.error())));
        const auto limits = auth::check_rate_limit(user.tier, used->today, used->month);
        if (!limits.allowed) return reply(refuse(db, caller, rate_limited(limits)));
        return reply(refuse(db, caller, refused_model(access, model, user.tier)));
    }

    // Called with zero usage just to read the tier's limits; whether it says allowed is not looked
    // at.
    const auto table = auth::check_rate_limit(user.tier, 0, 0);
    // Reserved before the model runs, so a request beyond the limits costs no model work.
    auto reserved = db::reserve_run(db, user.user_id, {table.daily_limit, table.monthly_limit});
    if (!reserved) return reply(refuse(db, caller, http::text_response(500, reserved.error())));
    // A missing ticket is not a database failure: the limits left no room. The counts returned
    // with it fill the 429 text.
    if (!reserved->ticket) {
        return reply(refuse(db, caller,
                            rate_limited(auth::check_rate_limit(user.tier, reserved->used.today, reserved->used.month))));
    }

    const std::string_view task = records::task_text(request.task);
    auto result = models::run_model(model, task, request.data, request.horizon);
    // Read before the result is moved into the response, because record_run needs it afterwards.
    const bool success = result.ok();
    http::Response answer = success ? http::json_text_response(records::write_prediction_response(
                                          {records::served_model_name(), model, std::string(task), request.symbol,
                                           std::move(*result), request.data.size(), user.tier}))
                                    : http::text_response(422, result.error());

    // A failed model run is recorded as well, with success false, and its 422 waits for the
    // callback too. The callback owns the reply, the answer and a share of the console and refers
    // to neither request nor caller, so it stays valid if it runs after predict has returned. It
    // is mutable because it moves the answer out.
    db::record_run(db, std::move(reserved->ticket), {user.user_id, model, success, caller.key_hash},
                   [reply = std::move(reply), answer = std::move(answer), console = std::move(console)](db::DbResult<void> recorded) mutable {
                       if (recorded) return reply(std::move(answer));
                       // When recording fails the finished answer is dropped, even a successful
                       // one, and the client gets the 503.
                       console->write("[predict] Usage could not be recorded: " + recorded.error());
                       reply(usage_not_recorded());
                   });
}

}  // namespace vorak::server
