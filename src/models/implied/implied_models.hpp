#pragma once
// Models of the implied module: pricing and valuation relations run
// backwards, from an observed price, spread or rate to the parameter that
// explains it, and a few curve and moment calibrations.

#include <cstddef>

#include "models/runtime/result.hpp"

namespace vorak::models::implied {

// The numbered lists of the module run from field 1 to field 5.
inline constexpr std::size_t kNumberedFieldCount = 5;

// Models the dispatcher answers itself.
ModelResult implied_volatility(DataRows rows);
ModelResult implied_default_probability(DataRows rows);
ModelResult implied_repo(DataRows rows);
ModelResult implied_cost_of_capital(DataRows rows);
ModelResult implied_hazard_rate(DataRows rows);
ModelResult implied_funding(DataRows rows);
ModelResult implied_terminal_value(DataRows rows);
ModelResult sv_calibration(DataRows rows);
ModelResult gmm_calibration(DataRows rows);
ModelResult parameter_inference(DataRows rows);
ModelResult ir_curve_calibration(DataRows rows);
ModelResult credit_curve_calibration(DataRows rows);

// Reverse valuation.
ModelResult reverse_dcf(DataRows rows);
ModelResult reverse_ddm(DataRows rows);
ModelResult reverse_lbo(DataRows rows);
ModelResult implied_growth_rate(DataRows rows);
ModelResult implied_dividend(DataRows rows);
ModelResult implied_risk_premium(DataRows rows);
ModelResult reverse_merger_model(DataRows rows);

// Calibration and inverse problems.
ModelResult inverse_pricing(DataRows rows);
ModelResult inverse_problems(DataRows rows);
ModelResult calibration_models(DataRows rows);
ModelResult implied_correlation(DataRows rows);
ModelResult bayesian_calibration(DataRows rows);
ModelResult inverse_optimization(DataRows rows);
ModelResult reverse_stress_testing(DataRows rows);

// Credit.
ModelResult implied_recovery_rate(DataRows rows);
ModelResult implied_credit_spread(DataRows rows);
ModelResult hazard_curve_calibration(DataRows rows);

// Volatility and surface calibration.
ModelResult inverse_volatility(DataRows rows);
ModelResult lv_calibration(DataRows rows);

}  // namespace vorak::models::implied
