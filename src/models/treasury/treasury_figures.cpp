// Treasury figures: cash flow at risk at the one-sided 95 % normal quantile,
// the duration-gap exposure of net interest income (which also answers the
// foreign-exchange, hedging and asset-liability names), the liquidity buffer,
// the short-term funding share and a one-period cash forecast.
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"
#include "models/treasury/treasury_models.hpp"

namespace vorak::models::treasury {

ModelResult cash_flow_at_risk(DataRows rows) {
    const double cash = param_f64(rows, "cash_balance", 5000000.0);
    const double volatility = param_f64(rows, "volatility", 0.1);
    return ModelOutput{{"model", "cfar"}, {"cfat_risk_95", num((volatility * cash) * 1.645)}, {"cash_balance", num(cash)}};
}

ModelResult interest_rate_exposure(std::string_view asked, DataRows rows) {
    const double gap = param_f64(rows, "duration_gap", 2.0);
    const double assets = param_f64(rows, "assets", 10000.0);
    const double shock = param_f64(rows, "rate_shock", 0.01);
    return ModelOutput{{"model", asked}, {"nii_impact", num((gap * -assets) * shock)}};
}

ModelResult liquidity_buffer(DataRows rows) {
    const double cash = param_f64(rows, "cash_balance", 5000000.0);
    const double minimum = param_f64(rows, "minimum_required", 2000000.0);
    const double excess = cash - minimum;
    return ModelOutput{{"model", "liquidity_optimization"}, {"excess_liquidity", num(excess)}, {"adequate", excess > 0.0}};
}

ModelResult funding_risk(DataRows rows) {
    const double short_term = param_f64(rows, "short_term_funding", 3000000.0);
    const double total = param_f64(rows, "total_funding", 10000000.0);
    return ModelOutput{{"model", "funding_risk"}, {"short_term_ratio", num(guarded_quotient(short_term, total))}};
}

ModelResult cash_forecast(DataRows rows) {
    const double cash = param_f64(rows, "cash_balance", 5000000.0);
    const double inflows = param_f64(rows, "expected_inflows", 2000000.0);
    const double outflows = param_f64(rows, "expected_outflows", 1800000.0);
    return ModelOutput{{"model", "cash_forecast"},
                       {"projected_balance", num((cash + inflows) - outflows)},
                       {"surplus_deficit", num(inflows - outflows)}};
}

}  // namespace vorak::models::treasury
