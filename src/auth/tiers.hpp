#pragma once
// Subscription tiers: what each costs, how many model runs it allows per
// day and month, and which models it opens.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorak::auth {

enum class Tier { Free, Pro, Enterprise };

inline constexpr std::array<double, 3> tier_price_eur_month = {0.0, 29.0, 199.0};
// -1: unlimited.
inline constexpr std::array<std::int64_t, 3> tier_daily_limit = {100, 10000, -1};
inline constexpr std::array<std::int64_t, 3> tier_monthly_limit = {1000, 200000, -1};

constexpr std::size_t tier_index(Tier tier) noexcept { return static_cast<std::size_t>(tier); }

inline constexpr std::array<std::string_view, 21> enterprise_only_markers = {
    "xgboost",      "lstm",         "gru",          "transformer",      "random_forest", "gradient_boosting",
    "catboost",     "lightgbm",     "cnn_1d",       "graph_neural",     "deep_factor",   "neural_network_asset",
    "autoencoder_asset", "deep_hedging", "deep_bsde", "neural_pde",     "neural_ode",    "neural_sde",
    "neural_cde",   "finbert",      "sentiment_analysis",
};

inline constexpr std::array<std::string_view, 15> free_tier_models = {
    "ols",           "sma",          "ema",           "moving_average", "last_return",
    "ewma_volatility", "historical_volatility", "sharpe_ratio", "sortino_ratio", "max_drawdown",
    "simple_return", "bond_pricing", "ytm",           "duration",       "capm",
};

// "pro" and "enterprise" in any letter case; everything else is Free.
Tier parse_tier(std::string_view text) noexcept;

struct RateLimitStatus {
    std::optional<std::int64_t> daily_limit;    // none: unlimited
    std::optional<std::int64_t> monthly_limit;  // none: unlimited
    std::string tier;                           // the caller's tier text as stored
    std::int64_t used_today = 0;
    std::int64_t used_month = 0;
    bool allowed = false;
};

// The run being asked for is not yet among the counts.
RateLimitStatus check_rate_limit(std::string_view tier_text, std::int64_t used_today, std::int64_t used_month);

enum class ModelAccess { Allowed, EnterpriseOnly, NotOnFree };

// Tests the name with its ASCII letters lower-cased; the Enterprise markers
// come before the Free prefixes.
ModelAccess check_model_access(Tier tier, std::string_view model);

}  // namespace vorak::auth
