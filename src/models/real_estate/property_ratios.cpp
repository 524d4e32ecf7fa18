// Ratios of property investment and finance: rent multiplier, loan-to-value,
// debt-service coverage, debt yield, funds from operations, equity multiple
// and price per square foot. The mortgage-constant, REIT-NAV and waterfall
// names get these simpler ratios; no amortisation, NAV or tiers are computed.
#include "models/real_estate/real_estate_models.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::real_estate {

ModelResult gross_rent_multiplier(DataRows rows) {
    const double grm = guarded_quotient(param_f64(rows, "price", 300000.0), param_f64(rows, "annual_rent", 24000.0));
    return ModelOutput{{"model", "gross_rent_multiplier"}, {"grm", num(grm)}};
}

ModelResult debt_models(DataRows rows) {
    const double debt = param_f64(rows, "debt", 500000.0);
    const double equity = param_f64(rows, "equity", 250000.0);
    const double noi = param_f64(rows, "noi", 50000.0);
    const double service = param_f64(rows, "annual_debt_service", 35000.0);
    // The property is valued at what finances it.
    const double property_value = debt + equity;
    return ModelOutput{{"model", "debt_models"},
                       {"ltv", num(guarded_quotient(debt, property_value))},
                       {"dscr", num(guarded_quotient(noi, service))},
                       {"debt_yield", num(guarded_quotient(noi, debt))}};
}

ModelResult reit(DataRows rows) {
    const double ffo = param_f64(rows, "net_income", 1000000.0) + param_f64(rows, "depreciation", 500000.0);
    const double affo = ffo - param_f64(rows, "capex", 100000.0);
    const double shares = param_f64(rows, "shares", 1000000.0);
    // Per-share figures are unguarded: no shares give null, not 0.
    return ModelOutput{{"model", "reit"},
                       {"ffo", num(ffo)},
                       {"ffo_per_share", num(ffo / shares)},
                       {"affo", num(affo)},
                       {"affo_per_share", num(affo / shares)}};
}

ModelResult equity_multiple(DataRows rows) {
    const double multiple =
        guarded_quotient(param_f64(rows, "total_return", 400000.0), param_f64(rows, "equity_invested", 250000.0));
    return ModelOutput{{"model", "equity_multiple"}, {"equity_multiple", num(multiple)}};
}

ModelResult price_per_sqft(DataRows rows) {
    const double value = guarded_quotient(param_f64(rows, "price", 300000.0), param_f64(rows, "sqft", 1500.0));
    return ModelOutput{{"model", "price_per_sqft"}, {"price_per_sqft", num(value)}};
}

}  // namespace vorak::models::real_estate
