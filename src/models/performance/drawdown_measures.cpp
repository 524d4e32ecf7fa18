// Maximum drawdown, the Calmar, Sterling and Burke ratios, gain to pain, the
// ulcer index and the pain ratio. The drawdown sums and means run over every
// price, the first one's zero drawdown included; only the three named ratios
// annualise the mean return.
#include <cmath>

#include "models/performance/performance_models.hpp"
#include "models/runtime/drawdown.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::performance {

namespace {

constexpr double kPeriodsPerYear = 252.0;
// The Sterling ratio's customary cushion: the maximum drawdown plus 10 %.
constexpr double kSterlingCushion = 0.10;

struct DrawdownSums {
    double sum;          // Σ d[i]
    double mean_square;  // Σ d[i]² / m, the square of the ulcer index
};

DrawdownSums drawdown_sums(std::span<const double> prices) {
    const Series d = drawdown_series(prices);
    double sum = -0.0;
    double squares = -0.0;
    for (double x : d) {
        sum += x;
        squares += x * x;
    }
    return {sum, squares / static_cast<double>(d.size())};
}

double annualized_mean(std::span<const double> returns) { return kPeriodsPerYear * mean(returns); }

// The ratio of `numerator` to the root mean square drawdown; 0 without drawdown.
double over_root_mean_square(double numerator, double mean_square) {
    return mean_square > 0.0 ? numerator / std::sqrt(mean_square) : 0.0;
}

}  // namespace

ModelResult max_drawdown(DataRows rows) {
    // No returns are formed, so a zero price is no fault here.
    auto p = extract_series(rows, "close");
    if (!p) return p.failure();
    return ModelOutput{{"model", "max_drawdown"}, {"max_drawdown", num(max_drawdown_of_series(*p))}};
}

ModelResult calmar_ratio(DataRows rows) {
    auto h = read_price_history(rows);
    if (!h) return h.failure();
    const double ann = annualized_mean(h->returns);
    const double mdd = max_drawdown_of_series(h->prices);
    const double calmar = mdd > 0.0 ? ann / mdd : 0.0;
    return ModelOutput{{"model", "calmar_ratio"},
                       {"annualized_return", num(ann)},
                       {"calmar", num(calmar)},
                       {"max_drawdown", num(mdd)}};
}

ModelResult sterling_ratio(DataRows rows) {
    auto h = read_price_history(rows);
    if (!h) return h.failure();
    // The cushion belongs in the denominator: it keeps the ratio defined for a
    // series that never falls and keeps the sign of the return.
    const double mdd = max_drawdown_of_series(h->prices);
    const double sterling = annualized_mean(h->returns) / (mdd + kSterlingCushion);
    return ModelOutput{{"model", "sterling_ratio"}, {"sterling", num(sterling)}};
}

ModelResult burke_ratio(DataRows rows) {
    auto h = read_price_history(rows);
    if (!h) return h.failure();
    const double burke = over_root_mean_square(annualized_mean(h->returns), drawdown_sums(h->prices).mean_square);
    return ModelOutput{{"model", "burke_ratio"}, {"burke", num(burke)}};
}

ModelResult gain_to_pain_ratio(DataRows rows) {
    auto h = read_price_history(rows);
    if (!h) return h.failure();
    // The log of the total growth; a return of -1 or below makes it -inf or
    // NaN, which the answer shows as null.
    double gain = -0.0;
    for (double x : h->returns) gain += std::log(1.0 + x);
    const double pain = drawdown_sums(h->prices).sum;
    const double gpr = pain > 0.0 ? gain / pain : 0.0;
    return ModelOutput{{"model", "gain_to_pain_ratio"}, {"gpr", num(gpr)}};
}

ModelResult ulcer_index(DataRows rows) {
    auto p = extract_series(rows, "close");
    if (!p) return p.failure();
    // A first price of 0 makes its drawdown 0 / 0; the index is then null.
    return ModelOutput{{"model", "ulcer_index"}, {"ulcer_index", num(std::sqrt(drawdown_sums(*p).mean_square))}};
}

ModelResult pain_ratio(DataRows rows) {
    auto h = read_price_history(rows);
    if (!h) return h.failure();
    // Over the ulcer index, for both of its names: no separate pain index.
    const double ratio = over_root_mean_square(mean(h->returns), drawdown_sums(h->prices).mean_square);
    return ModelOutput{{"model", "pain_ratio"}, {"pain_ratio", num(ratio)}};
}

}  // namespace vorak::models::performance
