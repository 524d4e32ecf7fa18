// Expected losses of a portfolio of n like obligors (n a real, unrounded):
// the CreditRisk+ and Merton portfolio figures and the one-factor Gaussian
// copula's. No loss distribution or tranche is computed; the t-copula only
// echoes its degrees of freedom with a note.
#include <limits>

#include "models/credit_risk/credit_risk_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::credit_risk {

namespace {

// The parameters of a homogeneous portfolio.
struct PortfolioInputs {
    double n_obligors;
    double pd;
    double lgd;
    double exposure;
};

PortfolioInputs read_portfolio(DataRows rows, double exposure_fallback, double n_fallback) {
    return PortfolioInputs{param_f64(rows, "n_obligors", n_fallback), param_f64(rows, "pd", 0.05),
                           param_f64(rows, "lgd", 0.45), param_f64(rows, "exposure", exposure_fallback)};
}

}  // namespace

ModelResult creditrisk_plus(DataRows rows) {
    const PortfolioInputs p = read_portfolio(rows, 100.0, 100.0);
    return ModelOutput{{"model", "creditrisk_plus"},
                       {"expected_loss", num(p.exposure * (p.lgd * (p.pd * p.n_obligors)))},
                       {"n_obligors", num(p.n_obligors)}};
}

ModelResult merton_portfolio(DataRows rows) {
    const PortfolioInputs p = read_portfolio(rows, 100.0, 100.0);
    return ModelOutput{{"model", "merton_portfolio"},
                       {"expected_loss", num(p.exposure * (p.lgd * (p.n_obligors * p.pd)))}};
}

ModelResult gaussian_copula_credit(DataRows rows) {
    const PortfolioInputs p = read_portfolio(rows, 1000.0, 50.0);
    const double rho = param_f64(rows, "rho", 0.3);
    // Averaged over the systematic factor, the conditional default probability
    // Phi((Phi^-1(pd) - sqrt(rho) M) / sqrt(1 - rho)) is pd itself, whatever
    // rho: the expected loss does not depend on the correlation. Outside
    // [0, 1] the correlation has no copula (null); a pd outside [0, 1] is the
    // certain default or survival that Phi^-1 = -inf / +inf gives.
    double default_probability = p.pd < 0.0 ? 0.0 : (p.pd > 1.0 ? 1.0 : p.pd);
    if (!(rho >= 0.0 && rho <= 1.0)) default_probability = std::numeric_limits<double>::quiet_NaN();
    return ModelOutput{{"model", "gaussian_copula_credit"},
                       {"expected_loss", num(p.exposure * (p.lgd * (p.n_obligors * default_probability)))},
                       {"rho", num(rho)},
                       {"factor_sensitivity", num(rho)}};
}

ModelResult t_copula_credit(DataRows rows) {
    return ModelOutput{{"model", "t_copula_credit"},
                       {"degrees_of_freedom", num(param_f64(rows, "df", 5.0))},
                       {"note", "t-copula captures tail dependence better than Gaussian"}};
}

}  // namespace vorak::models::credit_risk
