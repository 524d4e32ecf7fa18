// Recurring revenue and customer metrics: MRR and ARR, SaaS growth and
// efficiency, acquisition cost, lifetime value, churn, unit economics and the
// retention curve of a cohort. Inputs are taken as given (churn is not bounded,
// unit economics reads clv and cac rather than deriving them).
#include <cstdint>
#include <optional>
#include <utility>

#include "models/corporate_analysis/corporate_analysis_models.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::corporate_analysis {

namespace {

// The retention rates given as a first-row array or as a column, else `fallback`.
Series retention_rates_or(DataRows rows, Series fallback) {
    std::optional<Series> rates = array_or_column(rows, "retention_rates");
    return rates ? std::move(*rates) : std::move(fallback);
}

}  // namespace

ModelResult mrr(DataRows rows) {
    return ModelOutput{{"model", "mrr"},
                       {"mrr", num(param_f64(rows, "subscribers", 1000.0) * param_f64(rows, "arpu", 10.0))}};
}

ModelResult arr(DataRows rows) {
    const double monthly = param_f64(rows, "mrr", 10000.0);
    return ModelOutput{{"model", "arr"}, {"arr", num(12.0 * monthly)}, {"mrr", num(monthly)}};
}

ModelResult saas_metrics(DataRows rows) {
    const double current = param_f64(rows, "arr", 120000.0);
    const double previous = param_f64(rows, "arr_prev", 100000.0);
    const double growth = previous > 0.0 ? current / previous - 1.0 : 0.0;
    // The magic number: new ARR per unit of sales and marketing spend, so a
    // shrinking firm scores below zero.
    const double magic = guarded_quotient(current - previous, param_f64(rows, "marketing_spend", 100000.0));
    return ModelOutput{{"model", "saas_metrics"},
                       {"arr", num(current)},
                       {"arr_growth", num(growth)},
                       {"logo_churn", num(param_f64(rows, "logo_churn", 0.05))},
                       {"nrr", num(param_f64(rows, "nrr", 1.1))},
                       {"magic_number", num(magic)}};
}

ModelResult cac(DataRows rows) {
    const double value =
        guarded_quotient(param_f64(rows, "marketing_spend", 50000.0), param_f64(rows, "new_customers", 500.0));
    return ModelOutput{{"model", "cac"}, {"cac", num(value)}};
}

ModelResult clv(DataRows rows) {
    const double arpu = param_f64(rows, "arpu", 50.0);
    const double retention = param_f64(rows, "retention_rate", 0.95);
    const double discount = param_f64(rows, "discount_rate", 0.1);
    // The margin of each period the customer stays, earned at its end and
    // discounted: sum over t >= 1 of arpu (r / (1 + d))^t = arpu r / (1 + d - r).
    const double value = guarded_quotient(arpu * retention, 1.0 + discount - retention);
    return ModelOutput{{"model", "clv"},
                       {"clv", num(value)},
                       {"arpu", num(arpu)},
                       {"retention", num(retention)},
                       {"discount", num(discount)}};
}

ModelResult churn(DataRows rows) {
    return ModelOutput{{"model", "churn"}, {"churn_rate", num(1.0 - param_f64(rows, "retention_rate", 0.95))}};
}

ModelResult unit_economics(DataRows rows) {
    const double arpu = param_f64(rows, "arpu", 50.0);
    const double lifetime_value = param_f64(rows, "clv", 500.0);
    const double acquisition_cost = param_f64(rows, "cac", 100.0);
    return ModelOutput{{"model", "unit_economics"},
                       {"arpu", num(arpu)},
                       {"clv", num(lifetime_value)},
                       {"cac", num(acquisition_cost)},
                       {"clv_cac_ratio", num(guarded_quotient(lifetime_value, acquisition_cost))},
                       {"payback_months", num(guarded_quotient(acquisition_cost, arpu))}};
}

ModelResult cohort(DataRows rows) {
    const Series values = retention_rates_or(rows, {1.0, 0.8, 0.7, 0.65, 0.6});
    // An empty first-row array is a cohort with no periods (average 0), not the default curve.
    return ModelOutput{{"model", "cohort"},
                       {"average_retention", num(mean(values))},
                       {"n_periods", static_cast<std::uint64_t>(values.size())},
                       {"retention_curve", num_array(values)}};
}

ModelResult retention(DataRows rows) {
    const Series values = retention_rates_or(rows, {1.0, 0.8, 0.7});
    return ModelOutput{{"model", "retention"}, {"latest_retention", num(values.empty() ? 0.0 : values.back())}};
}

}  // namespace vorak::models::corporate_analysis
