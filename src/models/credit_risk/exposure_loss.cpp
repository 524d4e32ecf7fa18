// Loss measures of a single exposure: expected loss (plain and in the
// CreditMetrics form with its 99 % quantile), unexpected loss, exposure at
// default and loss given default. No input is clamped: a recovery above 1
// gives a negative loss given default.
#include <cmath>
#include <string_view>

#include "models/credit_risk/credit_risk_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::credit_risk {

namespace {

// The loss-given-default answer: the share not recovered, under `model`.
ModelOutput recovery_split(DataRows rows, std::string_view model) {
    const double recovery_rate = param_f64(rows, "recovery_rate", 0.4);
    return ModelOutput{{"model", model}, {"lgd", num(1.0 - recovery_rate)}, {"recovery_rate", num(recovery_rate)}};
}

}  // namespace

ModelResult creditmetrics(DataRows rows) {
    const double pd = param_f64(rows, "pd", 0.05);
    const double lgd = param_f64(rows, "lgd", 0.45);
    const double exposure = param_f64(rows, "exposure", 1000.0);
    // One exposure loses either nothing or lgd x exposure, the latter with
    // probability pd: its 99 % quantile is the full loss once pd passes 1 %.
    const double var_99 = pd > 0.01 ? lgd * exposure : 0.0;
    return ModelOutput{{"model", "creditmetrics"},
                       {"expected_loss", num(lgd * pd * exposure)},
                       {"var_99", num(var_99)},
                       {"pd", num(pd)},
                       {"lgd", num(lgd)}};
}

ModelResult expected_loss(DataRows rows) {
    const double pd = param_f64(rows, "pd", 0.05);
    const double lgd = param_f64(rows, "lgd", 0.45);
    const double ead = param_f64(rows, "ead", 1000000.0);
    return ModelOutput{{"model", "expected_loss"},
                       {"el", num(lgd * pd * ead)},
                       {"pd", num(pd)},
                       {"lgd", num(lgd)},
                       {"ead", num(ead)}};
}

ModelResult unexpected_loss(DataRows rows) {
    const double pd = param_f64(rows, "pd", 0.05);
    const double lgd = param_f64(rows, "lgd", 0.45);
    const double ead = param_f64(rows, "ead", 1000000.0);
    const double rho = param_f64(rows, "correlation", 0.2);
    // A negative radicand (pd above 1) gives null.
    const double ul = std::sqrt(rho * rho * pd * pd + (1.0 - pd) * pd) * (ead * lgd);
    return ModelOutput{{"model", "unexpected_loss"}, {"ul", num(ul)}};
}

ModelResult ead(DataRows rows) {
    const double outstanding = param_f64(rows, "outstanding", 1000000.0);
    const double ccf = param_f64(rows, "ccf", 0.75);
    return ModelOutput{{"model", "ead"}, {"ead", num(outstanding * ccf)}, {"credit_conversion_factor", num(ccf)}};
}

ModelResult lgd(DataRows rows) { return recovery_split(rows, "lgd"); }

ModelResult recovery(DataRows rows) { return recovery_split(rows, "recovery"); }

}  // namespace vorak::models::credit_risk
