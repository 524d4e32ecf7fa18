// Discounted cash flows over the flows the rows supply (one year each, in row
// order): the firm (FCFF), equity (FCFE) and the adjusted present value. The
// terminal value is a growing perpetuity on the last flow; the APV tax shield
// is that of permanent debt, not a discounted schedule.
#include <cstdint>

#include "models/runtime/readers.hpp"
#include "models/valuation/valuation_models.hpp"

namespace vorak::models::valuation {

ModelResult fcff(DataRows rows) {
    const double wacc = param_f64(rows, "wacc", 0.08);
    const double growth = param_f64(rows, "terminal_growth", 0.02);
    if (growth >= wacc) return ModelError{"wacc must be > terminal_growth"};
    const Series flows = collect_numeric_field(rows, "fcff");
    const DiscountedFlows value = discount_flows_with_perpetuity(flows, wacc, growth);
    const double enterprise_value = value.present_value + value.terminal_value;
    const double net_debt = param_f64(rows, "net_debt", 0.0);
    return ModelOutput{{"model", "fcff"},
                       {"enterprise_value", num(enterprise_value)},
                       {"equity_value", num(enterprise_value - net_debt)},
                       {"terminal_value", num(value.terminal_value)}};
}

ModelResult fcfe(DataRows rows) {
    const double ke = param_f64(rows, "ke", 0.1);
    const double growth = param_f64(rows, "terminal_growth", 0.02);
    if (growth >= ke) return ModelError{"ke must be > terminal_growth"};
    const Series flows = collect_numeric_field(rows, "fcfe");
    const DiscountedFlows value = discount_flows_with_perpetuity(flows, ke, growth);
    return ModelOutput{{"model", "fcfe"},
                       {"equity_value", num(value.present_value + value.terminal_value)},
                       {"terminal_value", num(value.terminal_value)},
                       {"n_cf", static_cast<std::uint64_t>(flows.size())}};
}

ModelResult apv(DataRows rows) {
    const double unlevered_cost = param_f64(rows, "unlevered_cost", 0.08);
    const double growth = param_f64(rows, "terminal_growth", 0.02);
    if (growth >= unlevered_cost) return ModelError{"unlevered_cost must be > terminal_growth"};
    const Series flows = collect_numeric_field(rows, "fcff");
    const DiscountedFlows value = discount_flows_with_perpetuity(flows, unlevered_cost, growth);
    const double pv_unlevered = value.present_value + value.terminal_value;
    const double tax_rate = param_f64(rows, "tax_rate", 0.25);
    const double debt = param_f64(rows, "debt", 0.0);
    const double debt_rate = param_f64(rows, "debt_rate", 0.05);
    // Permanent debt: the shield is worth debt x tax rate whatever the rate, as
    // long as the debt bears interest.
    const double tax_shield = debt_rate > 0.0 ? debt * tax_rate : 0.0;
    return ModelOutput{{"model", "apv"},
                       {"pv_unlevered", num(pv_unlevered)},
                       {"pv_tax_shield", num(tax_shield)},
                       {"enterprise_value", num(pv_unlevered + tax_shield)}};
}

}  // namespace vorak::models::valuation
