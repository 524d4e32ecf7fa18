// Tier texts, request limits and model gating.

#include <gtest/gtest.h>

#include "auth/tiers.hpp"

namespace vorak::auth {
namespace {

// Capitals don't matter but the whole text must match. Blanks are not trimmed, a longer word such
// as "professional" doesn't count, and whatever isn't recognised falls back to free, the lowest
// tier.
TEST(Tiers, ParseTier) {
    for (const char* pro : {"pro", "PRO", "Pro", "pRo"}) EXPECT_EQ(parse_tier(pro), Tier::Pro) << pro;
    for (const char* ent : {"enterprise", "ENTERPRISE", "EnterPrise"}) EXPECT_EQ(parse_tier(ent), Tier::Enterprise) << ent;
    for (const char* free : {"free", "", " pro", "pro ", "professional", "enterprise\n", "pr\xc3\xb6"}) {
        EXPECT_EQ(parse_tier(free), Tier::Free) << free;
    }
}

// A run is allowed only while both counts are below their limits. Free has 100 a day and 1000 a
// month: 99 and 999 pass, while 100 today is refused even with 0 this month, and 1000 this month
// even with 0 today.
TEST(Tiers, RateLimitsAreStrictlyBelowTheTable) {
    struct Case {
        const char* tier;
        std::int64_t today, month;
        bool allowed;
    } cases[] = {
        {"free", 99, 999, true},    {"free", 100, 0, false},        {"free", 0, 1000, false},
        {"pro", 9999, 199999, true}, {"pro", 10000, 0, false},      {"Pro", 0, 200000, false},
        {"enterprise", 1'000'000, 1'000'000'000, true},
    };
    for (const auto& c : cases) {
        const auto status = check_rate_limit(c.tier, c.today, c.month);
        EXPECT_EQ(status.allowed, c.allowed) << c.tier << ' ' << c.today << ' ' << c.month;
        // The tier comes back as it was passed in: "Pro" is judged by the pro limits but stays
        // "Pro".
        EXPECT_EQ(status.tier, c.tier);
        EXPECT_EQ(status.used_today, c.today);
        EXPECT_EQ(status.used_month, c.month);
    }
    const auto pro = check_rate_limit("Pro", 1, 2);
    EXPECT_EQ(pro.daily_limit, 10000);
    EXPECT_EQ(pro.monthly_limit, 200000);
    const auto enterprise = check_rate_limit("enterprise", 1, 2);
    // No limit is shown as an empty optional, not as a very large number.
    EXPECT_FALSE(enterprise.daily_limit);
    EXPECT_FALSE(enterprise.monthly_limit);
}

// Enterprise markers are looked for before the free list, so "ols_lstm" is `EnterpriseOnly` on
// free although "ols" alone is allowed. A name matching neither, the empty one included, is
// `NotOnFree` on free and allowed on pro. Capitals are ignored in both kinds of match.
TEST(Tiers, ModelGating) {
    using enum ModelAccess;
    struct Case {
        Tier tier;
        const char* model;
        ModelAccess access;
    } cases[] = {
        {Tier::Free, "ols", Allowed},
        {Tier::Free, "OLS", Allowed},
        {Tier::Free, "sma_operational_risk", Allowed},
        {Tier::Free, "smart_order_routing", Allowed},
        {Tier::Free, "moving_average_model", Allowed},
        {Tier::Free, "capm_cost_of_equity", Allowed},
        {Tier::Free, "duration_equity", Allowed},
        {Tier::Free, "historical_volatility_models", Allowed},
        {Tier::Free, "garch", NotOnFree},
        {Tier::Free, "black_scholes_merton", NotOnFree},
        {Tier::Free, "", NotOnFree},
        {Tier::Free, "ol", NotOnFree},
        {Tier::Free, "bilstm", EnterpriseOnly},
        {Tier::Free, "xgboost", EnterpriseOnly},
        {Tier::Free, "ols_lstm", EnterpriseOnly},  // markers first
        {Tier::Pro, "garch", Allowed},
        {Tier::Pro, "", Allowed},
        {Tier::Pro, "XGBoost", EnterpriseOnly},
        {Tier::Pro, "GRU", EnterpriseOnly},
        {Tier::Pro, "graph_neural_networks", EnterpriseOnly},
        {Tier::Pro, "neural_ode", EnterpriseOnly},
        {Tier::Pro, "sentiment_analysis", EnterpriseOnly},
        {Tier::Pro, "my_transformer_v2", EnterpriseOnly},
        {Tier::Enterprise, "xgboost", Allowed},
        {Tier::Enterprise, "", Allowed},
    };
    for (const auto& c : cases) EXPECT_EQ(check_model_access(c.tier, c.model), c.access) << c.model;
}

}  // namespace
}  // namespace vorak::auth
