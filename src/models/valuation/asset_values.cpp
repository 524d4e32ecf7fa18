// Values from the parts and the balance sheet: the sum of segment values, the
// liquidation value, the replacement cost and the net asset value. Book values
// are taken as given; only the liquidation value applies a haircut.
#include "models/runtime/readers.hpp"
#include "models/valuation/valuation_models.hpp"

namespace vorak::models::valuation {

ModelResult sotp(DataRows rows) {
    Series segments = collect_numeric_field(rows, "segment_values");
    // Without a segment column the first row's two segments count as one.
    if (segments.empty()) segments.push_back(param_f64(rows, "segment1", 0.0) + param_f64(rows, "segment2", 0.0));
    double total = 0.0;
    for (double value : segments) total += value;
    return ModelOutput{{"model", "sotp"}, {"segments", num_array(segments)}, {"total_value", num(total)}};
}

ModelResult liquidation_value(DataRows rows) {
    const double current_assets = param_f64(rows, "current_assets", 500.0);
    const double fixed_assets = param_f64(rows, "fixed_assets", 500.0);
    const double recovered = param_f64(rows, "liquidation_pct", 0.7);
    const double liabilities = param_f64(rows, "total_liabilities", 600.0);
    // Fixed assets sell at half the recovery rate of current assets.
    const double value = fixed_assets * recovered * 0.5 + current_assets * recovered - liabilities;
    return ModelOutput{{"model", "liquidation_value"}, {"value", num(value)}};
}

ModelResult replacement_cost(DataRows rows) {
    return ModelOutput{{"model", "replacement_cost"}, {"value", num(param_f64(rows, "replacement_cost", 1000.0))}};
}

ModelResult asset_based(DataRows rows) {
    const double assets = param_f64(rows, "total_assets", 1000.0);
    const double liabilities = param_f64(rows, "total_liabilities", 600.0);
    return ModelOutput{{"model", "asset_based"}, {"net_asset_value", num(assets - liabilities)}};
}

}  // namespace vorak::models::valuation
