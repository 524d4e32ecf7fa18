// Premiums: the credibility-weighted premium, the gross premium of a loss
// cost with expense and profit loads, and the loaded catastrophe premium.
// The credibility factor is taken as given, not estimated from the data.
#include "models/insurance/insurance_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::insurance {

ModelResult credibility(DataRows rows) {
    const double actual = param_f64(rows, "actual_claims", 50000.0);
    const double expected = param_f64(rows, "expected_claims", 45000.0);
    // Not clamped to 0..1: a factor outside it passes through.
    const double z = param_f64(rows, "credibility_factor", 0.7);
    return ModelOutput{{"model", "credibility"},
                       {"credibility_premium", num(expected * (1.0 - z) + actual * z)},
                       {"credibility_factor", num(z)}};
}

ModelResult pricing(DataRows rows) {
    const double expected_loss = param_f64(rows, "expected_loss", 100.0);
    const double expense_load = param_f64(rows, "expense_load", 20.0);
    const double profit_margin = param_f64(rows, "profit_margin", 10.0);
    return ModelOutput{{"model", "pricing"}, {"gross_premium", num((expected_loss + expense_load) + profit_margin)}};
}

ModelResult catastrophe(DataRows rows) {
    const double expected_annual_loss = param_f64(rows, "expected_annual_loss", 100000.0);
    const double load = param_f64(rows, "cat_load_factor", 1.5);
    return ModelOutput{{"model", "catastrophe"}, {"cat_premium", num(expected_annual_loss * load)}};
}

}  // namespace vorak::models::insurance
