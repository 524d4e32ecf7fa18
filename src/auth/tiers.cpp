#include "auth/tiers.hpp"

#include "common/ascii.hpp"

namespace vorak::auth {

// Lower-casing by the full Unicode rules turns no character outside ASCII
// into one of the letters of "pro" or "enterprise" alone, so comparing the
// ASCII-lowered text gives the same answer.
Tier parse_tier(std::string_view text) noexcept {
    if (text.size() != 3 && text.size() != 10) return Tier::Free;
    const std::string lower = ascii_lower(text);
    if (lower == "enterprise") return Tier::Enterprise;
    if (lower == "pro") return Tier::Pro;
    return Tier::Free;
}

RateLimitStatus check_rate_limit(std::string_view tier_text, std::int64_t used_today, std::int64_t used_month) {
    RateLimitStatus status;
    status.tier = std::string(tier_text);
    status.used_today = used_today;
    status.used_month = used_month;
    const Tier tier = parse_tier(tier_text);
    if (tier == Tier::Enterprise) {
        status.allowed = true;
        return status;
    }
    status.daily_limit = tier_daily_limit[tier_index(tier)];
    status.monthly_limit = tier_monthly_limit[tier_index(tier)];
    status.allowed = used_today < *status.daily_limit && used_month < *status.monthly_limit;
    return status;
}

ModelAccess check_model_access(Tier tier, std::string_view model) {
    if (tier == Tier::Enterprise) return ModelAccess::Allowed;
    const std::string name = ascii_lower(model);
    for (auto marker : enterprise_only_markers) {
        if (name.find(marker) != std::string::npos) return ModelAccess::EnterpriseOnly;
    }
    if (tier == Tier::Free) {
        for (auto prefix : free_tier_models) {
            if (name.starts_with(prefix)) return ModelAccess::Allowed;
        }
        return ModelAccess::NotOnFree;
    }
    return ModelAccess::Allowed;
}

}  // namespace vorak::auth
