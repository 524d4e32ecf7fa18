// Value at risk from the moments of the close returns: the normal quantile,
// the Cornish-Fisher quantile corrected for skewness and excess kurtosis, and
// the historical VaR plus half the bid-ask spread. Nothing is simulated: the
// Monte Carlo, marginal and component names run the normal computation.
#include <cmath>

#include "models/market_risk/market_risk_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::market_risk {

ModelResult parametric_var(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double confidence = param_f64(rows, "confidence", 0.99);
    const double mu = mean(*returns);
    const double sigma = sample_std(*returns);
    const double z = inverse_normal_cdf(confidence);
    return ModelOutput{{"model", "parametric_var"},
                       {"confidence", num(confidence)},
                       {"mean", num(mu)},
                       {"std", num(sigma)},
                       {"var", num(-(mu - sigma * z))},
                       {"z_score", num(z)}};
}

ModelResult cornish_fisher_var(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const double confidence = param_f64(rows, "confidence", 0.99);
    const double mu = mean(*returns);
    const double sigma = sample_std(*returns);
    // Standardised with the sample deviation, averaged over n: the moments are
    // those of the answer's contract, not the unbiased estimators. Returns
    // that vary, but by no more than their rounding (at the size of 1 + r),
    // have no shape to measure: skewness and excess kurtosis 0, so that z_cf
    // is the normal quantile. No deviation at all leaves them undefined.
    const double n = static_cast<double>(returns->size());
    double s = 0.0;
    double k = 0.0;
    if (!(sigma > 0.0) || !zero_up_to_rounding(sigma, returns->size(), return_term_scale(*returns))) {
        double sum3 = 0.0;
        double sum4 = 0.0;
        for (double r : *returns) {
            const double t = (r - mu) / sigma;
            sum3 += t * t * t;
            sum4 += t * t * t * t;
        }
        s = sum3 / n;
        k = sum4 / n - 3.0;
    }
    const double z = inverse_normal_cdf(confidence);
    // The expansion of the lower quantile at 1 - confidence, negated: z is the
    // upper quantile, so the odd-order skew term changes sign and a loss-side
    // (negative) skew raises the VaR.
    const double z_cf = z - (z * z - 1.0) * s / 6.0 + (z * z * z - 3.0 * z) * k / 24.0 -
                        (2.0 * z * z * z - 5.0 * z) * s * s / 36.0;
    return ModelOutput{{"model", "cornish_fisher_var"},
                       {"excess_kurtosis", num(k)},
                       {"skewness", num(s)},
                       {"var", num(-(mu - sigma * z_cf))},
                       {"z_cf", num(z_cf)}};
}

ModelResult liquidity_adjusted_var(DataRows rows) {
    Expected<HistoricalTail> tail = historical_tail(rows);
    if (!tail) return tail.failure();
    const double spread = param_f64(rows, "bid_ask_spread", 0.01);
    const double addon = 0.5 * spread;
    // A base VaR that is not finite leaves the total unknown (null), not the
    // add-on alone.
    return ModelOutput{{"model", "liquidity_adjusted_var"},
                       {"base_var", num(tail->var)},
                       {"liquidity_addon", num(addon)},
                       {"total_var", num(addon + tail->var)}};
}

}  // namespace vorak::models::market_risk
