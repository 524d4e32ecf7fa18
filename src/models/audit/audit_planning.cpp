// Planning formulas of an audit: attribute sample size, the audit risk
// product, materiality benchmarks and fraud-triangle scores. Inputs are not
// range-checked: a probability above 1 or a negative revenue passes through.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "models/audit/audit_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::audit {

ModelResult audit_sampling(DataRows rows) {
    const double population = param_f64(rows, "population_size", 10000.0);
    const double confidence = param_f64(rows, "confidence", 0.95);
    const double p = param_f64(rows, "expected_error", 0.01);
    const double tolerable = param_f64(rows, "tolerable_error", 0.05);
    // Two steps only: 1.96^2 (two-sided 95 %) above 0.9, else 1.645^2 (90 %),
    // so that a higher confidence never asks for fewer items.
    const double z_squared = confidence > 0.9 ? 3.8416 : 2.706025;
    const double needed = std::ceil((1.0 - p) * (z_squared * p) / (tolerable * tolerable));
    // Saturating: a zero tolerable error asks for the whole population.
    const std::uint64_t sample = std::min(saturating_u64(needed), saturating_u64(population));
    return ModelOutput{{"confidence", num(confidence)},
                       {"model", "audit_sampling"},
                       {"recommended_sample_size", sample},
                       {"tolerable_error", num(tolerable)}};
}

ModelResult audit_risk(DataRows rows) {
    const double inherent = param_f64(rows, "inherent_risk", 0.6);
    const double control = param_f64(rows, "control_risk", 0.5);
    const double detection = param_f64(rows, "detection_risk", 0.5);
    return ModelOutput{{"audit_risk", num(control * inherent * detection)},
                       {"control_risk", num(control)},
                       {"detection_risk", num(detection)},
                       {"inherent_risk", num(inherent)},
                       {"model", "audit_risk"}};
}

ModelResult materiality(DataRows rows) {
    const double revenue = param_f64(rows, "revenue", 300.0);
    const double total_assets = param_f64(rows, "total_assets", 1000.0);
    const double net_income = param_f64(rows, "net_income", 30.0);
    const double base = param_f64(rows, "base", 0.05);
    // The income benchmark is the customary fixed 5 %, whatever "base" says.
    return ModelOutput{{"asset_materiality", num(total_assets * base)},
                       {"income_materiality", num(net_income * 0.05)},
                       {"model", "materiality"},
                       {"performance_materiality", num(revenue * base * 0.75)},
                       {"revenue_materiality", num(revenue * base)}};
}

ModelResult fraud_risk(DataRows rows) {
    const double pressure = param_f64(rows, "pressure", 0.5);
    const double opportunity = param_f64(rows, "opportunity", 0.3);
    const double rationalization = param_f64(rows, "rationalization", 0.4);
    const double ability = param_f64(rows, "ability", 0.3);
    const double triangle = pressure + opportunity + rationalization;
    // The "pentagon" score weighs four elements equally; arrogance is not an input.
    const double pentagon = (triangle + ability) * 0.25;
    const char* level = pentagon > 0.6 ? "high" : pentagon > 0.3 ? "medium" : "low";
    return ModelOutput{{"fraud_pentagon_score", num(pentagon)},
                       {"fraud_triangle_score", num(triangle / 3.0)},
                       {"model", "fraud_risk"},
                       {"risk_level", level}};
}

}  // namespace vorak::models::audit
