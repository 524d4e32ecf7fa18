#include "server/prediction.hpp"

#include <fmt/format.h>

#include "auth/tiers.hpp"
#include "db/operations.hpp"
#include "models/runtime/run_model.hpp"

namespace vorak::server {

namespace {

bool is_model_name_char(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// Every byte of a non-ASCII character is outside the accepted set, so a
// byte walk refuses exactly what a character walk refuses.
bool is_model_name(std::string_view name) noexcept {
    for (char c : name) {
        if (!is_model_name_char(c)) return false;
    }
    return true;
}

std::string limit_text(const std::optional<std::int64_t>& limit) { return limit ? std::to_string(*limit) : "-1"; }

}  // namespace

http::Response predict(const db::DbHandle& db, const auth::AuthUser& caller, const records::PredictionRequest& request) {
    if (request.horizon == 0 || request.data.empty()) {
        return http::text_response(400, "A positive horizon and non-empty data are required");
    }
    const std::string& model = request.model;
    if (model.size() > kMaxModelNameBytes) return http::text_response(400, "Model name too long");
    if (!is_model_name(model)) {
        return http::text_response(400, "Model must contain only letters, numbers, '-', '_' or '.'");
    }

    const auto today = db::count_requests_today(db, caller.user_id);
    if (!today) return http::text_response(500, today.error());
    const auto month = db::count_requests_this_month(db, caller.user_id);
    if (!month) return http::text_response(500, month.error());

    const auto limits = auth::check_rate_limit(caller.tier, *today, *month);
    if (!limits.allowed) {
        return http::text_response(429, fmt::format("Rate limit exceeded for {} tier. Daily: {}/{}  Monthly: {}/{}",
                                                    limits.tier, limits.used_today, limit_text(limits.daily_limit),
                                                    limits.used_month, limit_text(limits.monthly_limit)));
    }
    switch (auth::check_model_access(auth::parse_tier(caller.tier), model)) {
        case auth::ModelAccess::EnterpriseOnly:
            return http::text_response(
                403, fmt::format("Model '{}' requires Enterprise tier. Current tier: {}", model, caller.tier));
        case auth::ModelAccess::NotOnFree:
            return http::text_response(
                403, fmt::format("Model '{}' is not available on Free tier. Upgrade to Pro for full access.", model));
        case auth::ModelAccess::Allowed:
            break;
    }

    const std::string_view task = records::task_text(request.task);
    auto result = models::run_model(model, task, request.data, request.horizon);
    (void)db::log_usage(db, caller.user_id, model, result.ok());  // a lost log row changes no answer
    if (!result) return http::text_response(422, result.error());

    records::PredictionResponse response{records::served_model_name(), model, std::string(task), request.symbol,
                                         std::move(*result), request.data.size(), caller.tier};
    return http::json_text_response(records::write_prediction_response(response));
}

}  // namespace vorak::server
