// Contributions of uncorrelated assets to portfolio risk from their weights
// and volatilities: component (Euler), marginal, value-at-risk and stand-alone
// (Shapley) shares. No correlation is read and no coalition is evaluated.
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "models/risk_decomposition/risk_decomposition_models.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::risk_decomposition {

namespace {

constexpr std::string_view kMismatch = "need matching wN and volN";

// Weights "w1".. and volatilities "vol1".. of up to `count` assets, paired by
// position in their gapless lists, and the volatility of the portfolio.
struct Holdings {
    Series weights;
    Series vols;
    double variance = -0.0;
    double sigma = 0.0;

    // w^2 vol^2: the asset's share of the portfolio variance.
    double variance_of(std::size_t i) const { return weights[i] * weights[i] * vols[i] * vols[i]; }
};

Expected<Holdings> read_holdings(DataRows rows, std::size_t count, std::string_view mismatch) {
    Holdings h{numbered_field_values(rows, "w", count), numbered_field_values(rows, "vol", count)};
    if (h.weights.empty() || h.weights.size() != h.vols.size()) return ModelError{std::string(mismatch)};
    for (std::size_t i = 0; i < h.weights.size(); ++i) h.variance += h.variance_of(i);
    h.sigma = std::sqrt(h.variance);
    return h;
}

// Euler contributions w^2 vol^2 / sigma, times `scale`; they add up to
// scale * sigma. All 0 when the portfolio carries no variance.
Series component_contributions(const Holdings& h, double scale) {
    Series out(h.weights.size(), 0.0);
    if (!(h.variance > 0.0)) return out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = h.variance_of(i) / h.sigma * scale;
    return out;
}

double sum(const Series& values) {
    double total = -0.0;
    for (double v : values) total += v;
    return total;
}

}  // namespace

ModelResult component_risk(DataRows rows) {
    Expected<Holdings> h = read_holdings(rows, 5, kMismatch);
    if (!h) return h.failure();
    const Series c = component_contributions(*h, 1.0);
    return ModelOutput{{"model", "component_risk"},
                       {"portfolio_volatility", num(h->sigma)},
                       {"component_contributions", num_array(c)},
                       {"total", num(sum(c))}};
}

ModelResult marginal_risk(DataRows rows) {
    Expected<Holdings> h = read_holdings(rows, 5, "need matching wN and volN for at least 1 asset");
    if (!h) return h.failure();
    // d sigma / d w_i = w_i vol_i^2 / sigma.
    Series m(h->weights.size(), 0.0);
    if (h->variance > 0.0) {
        for (std::size_t i = 0; i < m.size(); ++i) m[i] = h->weights[i] * h->vols[i] * h->vols[i] / h->sigma;
    }
    return ModelOutput{{"model", "marginal_risk"},
                       {"portfolio_volatility", num(h->sigma)},
                       {"marginal_contributions", num_array(m)}};
}

ModelResult var_decomposition(DataRows rows) {
    Expected<Holdings> h = read_holdings(rows, 5, kMismatch);
    if (!h) return h.failure();
    const double confidence = param_f64(rows, "confidence", 0.95);
    const double z = inverse_normal_cdf(confidence);
    // Component VaR, the marginal VaR times the weight, so that the
    // contributions add up to the portfolio's VaR z * sigma.
    return ModelOutput{{"model", "var_decomposition"},
                       {"portfolio_var", num(z * h->sigma)},
                       {"var_contributions", num_array(component_contributions(*h, z))},
                       {"confidence", num(confidence)}};
}

ModelResult shapley_risk_decomposition(DataRows rows) {
    Expected<Holdings> h = read_holdings(rows, 3, kMismatch);
    if (!h) return h.failure();
    // Each asset's stand-alone risk w vol stands for its Shapley value.
    const Series standalone = elementwise_product(h->weights, h->vols);
    const double total = sum(standalone);
    Series fractions(standalone.size(), 0.0);
    if (total > 0.0) {
        for (std::size_t i = 0; i < fractions.size(); ++i) fractions[i] = standalone[i] / total;
    }
    return ModelOutput{{"model", "shapley_risk_decomposition"},
                       {"shapley_values", num_array(standalone)},
                       {"total_risk", num(total)},
                       {"shapley_fractions", num_array(fractions)}};
}

}  // namespace vorak::models::risk_decomposition
