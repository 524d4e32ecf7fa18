// Inventory: the economic order quantity, the newsvendor order quantity
// under normal demand and the safety stock for a service level over a lead
// time. Normal quantiles come from the runtime's rational approximation
// (relative error about 1e-9), not from an exact inverse.
#include <cmath>

#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"
#include "models/supply_chain/supply_chain_models.hpp"

namespace vorak::models::supply_chain {

ModelResult inventory_optimization(DataRows rows) {
    const double demand = param_f64(rows, "annual_demand", 10000.0);
    const double ordering_cost = param_f64(rows, "ordering_cost", 100.0);
    const double holding_cost = param_f64(rows, "holding_cost", 5.0);
    // Without a positive holding cost there is no optimum to order: 0, and
    // the order count becomes null rather than an error.
    const double q = holding_cost > 0.0 ? std::sqrt(ordering_cost * (demand + demand) / holding_cost) : 0.0;
    return ModelOutput{{"model", "inventory_optimization"},
                       {"optimal_order_qty", num(q)},
                       {"orders_per_year", num(demand / q)},
                       {"average_inventory", num(0.5 * q)}};
}

ModelResult newsvendor(DataRows rows) {
    const double mean_demand = param_f64(rows, "mean_demand", 100.0);
    const double std_demand = param_f64(rows, "std_demand", 20.0);
    const double price = param_f64(rows, "selling_price", 10.0);
    const double cost = param_f64(rows, "cost", 6.0);
    const double salvage = param_f64(rows, "salvage", 2.0);
    // Underage over underage plus overage cost. A ratio at 0 or 1 (or none)
    // has no finite quantile, and the quantity comes out null.
    const double underage = price - cost;
    const double cr = underage / ((cost - salvage) + underage);
    const double z = inverse_normal_cdf(cr);
    return ModelOutput{{"model", "newsvendor"},
                       {"optimal_quantity", num(mean_demand + std_demand * z)},
                       {"critical_ratio", num(cr)},
                       {"service_level", num(cr)}};
}

ModelResult safety_stock(DataRows rows) {
    // "demand_std" here, where the newsvendor reads "std_demand".
    const double demand_std = param_f64(rows, "demand_std", 50.0);
    const double lead_time = param_f64(rows, "lead_time", 5.0);
    const double service_level = param_f64(rows, "service_level", 0.95);
    const double z = inverse_normal_cdf(service_level);
    return ModelOutput{{"model", "safety_stock"},
                       {"safety_stock", num(std::sqrt(lead_time) * (demand_std * z))},
                       {"z_score", num(z)}};
}

}  // namespace vorak::models::supply_chain
