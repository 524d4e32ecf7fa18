// The loss-distribution figures of operational risk: expected loss as
// frequency times severity, and the 99% loss taken as three times it. The
// Monte Carlo, extreme-value and Bayesian names get the same closed form;
// nothing is simulated or fitted.
#include "models/operational_risk/operational_risk_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::operational_risk {

ModelResult lda(DataRows rows) {
    const double frequency = param_f64(rows, "frequency", 10.0);
    const double avg_severity = param_f64(rows, "avg_severity", 100000.0);
    const double expected_loss = frequency * avg_severity;
    return ModelOutput{{"model", "lda"},
                       {"expected_loss", num(expected_loss)},
                       {"var_99", num(expected_loss * 3.0)},
                       {"frequency", num(frequency)},
                       {"avg_severity", num(avg_severity)}};
}

}  // namespace vorak::models::operational_risk
