// Claims: the claim count, the mean severity, the expected aggregate loss and
// the reserve. Every frequency name answers the Poisson count and every
// reserving name incurred minus paid; no distribution is fitted and no
// development triangle is read.
#include "models/insurance/insurance_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::insurance {

ModelResult frequency_models(DataRows rows) {
    // A Poisson count: mean and variance are both the rate.
    const double lambda = param_f64(rows, "lambda", 10.0);
    return ModelOutput{{"model", "frequency_models"},
                       {"expected_count", num(lambda)},
                       {"variance", num(lambda)},
                       {"distribution", "poisson"}};
}

ModelResult severity_models(DataRows rows) {
    return ModelOutput{{"model", "severity_models"}, {"mean_severity", num(param_f64(rows, "mean_severity", 5000.0))}};
}

ModelResult loss_distribution(DataRows rows) {
    const double frequency = param_f64(rows, "frequency", 10.0);
    const double avg_severity = param_f64(rows, "avg_severity", 5000.0);
    return ModelOutput{{"model", "loss_distribution"},
                       {"expected_loss", num(frequency * avg_severity)},
                       {"frequency", num(frequency)},
                       {"avg_severity", num(avg_severity)}};
}

ModelResult reserving(DataRows rows) {
    const double paid = param_f64(rows, "paid_claims", 500000.0);
    const double incurred = param_f64(rows, "incurred_claims", 600000.0);
    // Not clamped: paid above incurred is a negative reserve, shown as such.
    const double reserves = incurred - paid;
    return ModelOutput{{"model", "reserving"},
                       {"ultimate_loss", num(incurred)},
                       {"paid", num(paid)},
                       {"reserves", num(reserves)},
                       {"ibnr", num(reserves)}};
}

}  // namespace vorak::models::insurance
