#pragma once
// Models of the simulation module. None simulates, resamples or solves: the
// Monte Carlo names get the closed-form lognormal terminal price, the
// resampling names the mean of the closes, the numerical-method names a fixed
// description with the grid size. The counts asked for are echoed only.

#include "models/runtime/result.hpp"

namespace vorak::models::simulation {

// ---- summaries.cpp ----
ModelResult monte_carlo_summary(DataRows rows);
ModelResult resampling(DataRows rows);
ModelResult numerical_pde(DataRows rows);

}  // namespace vorak::models::simulation
