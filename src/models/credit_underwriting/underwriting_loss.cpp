// Expected and unexpected loss of one exposure, and the expected default count
// of a portfolio (a real, not rounded to whole accounts). No vintage curve,
// roll rate, cohort table or transition matrix is computed.
#include <cmath>

#include "models/credit_underwriting/credit_underwriting_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::credit_underwriting {

ModelResult pd_lgd(DataRows rows) {
    const double pd = param_f64(rows, "pd", 0.05);
    const double lgd = param_f64(rows, "lgd", 0.45);
    const double ead = param_f64(rows, "ead", 1000000.0);
    const double correlation = param_f64(rows, "correlation", 0.15);
    // Not validated: a negative radicand (pd above 1, a negative correlation)
    // gives a null unexpected loss while the rest stays numbers.
    const double unexpected = std::sqrt((1.0 - pd) * (correlation * pd)) * (ead * lgd);
    return ModelOutput{{"model", "pd_lgd"},
                       {"pd", num(pd)},
                       {"lgd", num(lgd)},
                       {"ead", num(ead)},
                       {"expected_loss", num((lgd * pd) * ead)},
                       {"unexpected_loss", num(unexpected)}};
}

ModelResult portfolio_analysis(DataRows rows) {
    const double accounts = param_f64(rows, "n_accounts", 10000.0);
    const double default_rate = param_f64(rows, "default_rate", 0.03);
    return ModelOutput{{"model", "portfolio_analysis"},
                       {"n_accounts", num(accounts)},
                       {"n_defaults", num(accounts * default_rate)},
                       {"default_rate", num(default_rate)}};
}

}  // namespace vorak::models::credit_underwriting
