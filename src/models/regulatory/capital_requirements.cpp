// Regulatory capital: Tier 1 and total capital ratios against their 6 % and
// 8 % minimums, the business-indicator component of the standardised approach
// to operational risk (the internal-loss multiplier taken as 1), and the
// expected credit loss PD x LGD x EAD.
#include <algorithm>

#include "models/regulatory/regulatory_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::regulatory {

namespace {

// The business-indicator component: marginal coefficients of 12 % up to
// 1,000, 15 % from 1,000 to 30,000 and 18 % above, so the capital is
// continuous and grows at the rate of the bucket a unit of indicator falls in.
double business_indicator_component(double bi) {
    if (bi <= 1000.0) return 0.12 * bi;
    if (bi <= 30000.0) return 120.0 + 0.15 * (bi - 1000.0);
    return 4470.0 + 0.18 * (bi - 30000.0);
}

}  // namespace

ModelResult capital_adequacy(std::string_view asked, DataRows rows) {
    const double rwa = param_f64(rows, "risk_weighted_assets", 10000.0);
    const double tier1 = param_f64(rows, "tier1_capital", 800.0);
    const double tier2 = param_f64(rows, "tier2_capital", 400.0);
    // Unguarded: no risk-weighted assets give infinite or NaN ratios (null).
    const double tier1_ratio = tier1 / rwa;
    const double total_ratio = (tier1 + tier2) / rwa;
    return ModelOutput{{"model", asked},
                       {"tier1_ratio", num(tier1_ratio)},
                       {"total_ratio", num(total_ratio)},
                       {"tier1_compliant", tier1_ratio >= 0.06},
                       {"total_compliant", total_ratio >= 0.08},
                       {"leverage_ratio", num(rwa > 0.0 ? tier1_ratio * 0.9 : 0.0)},
                       {"rwa", num(rwa)},
                       {"tier1_capital", num(tier1)},
                       {"tier2_capital", num(tier2)}};
}

ModelResult operational_risk_capital(DataRows rows) {
    const double bi = param_f64(rows, "business_indicators", 5000.0);
    const double internal_loss = param_f64(rows, "internal_loss", 200.0);
    return ModelOutput{{"model", "sma_operational_risk"},
                       {"component_a", num(bi)},
                       {"component_b", num(std::min(internal_loss, 0.1 * bi))},
                       {"component_c", num(internal_loss)},
                       {"sma_capital", num(business_indicator_component(bi))}};
}

ModelResult expected_credit_loss(std::string_view asked, DataRows rows) {
    const double pd = param_f64(rows, "pd", 0.05);
    const double lgd = param_f64(rows, "lgd", 0.45);
    const double ead = param_f64(rows, "ead", 1000000.0);
    return ModelOutput{{"model", asked},
                       {"expected_credit_loss", num((pd * lgd) * ead)},
                       {"pd", num(pd)},
                       {"lgd", num(lgd)},
                       {"ead", num(ead)},
                       {"note", "Regulatory framework model for capital adequacy"}};
}

}  // namespace vorak::models::regulatory
