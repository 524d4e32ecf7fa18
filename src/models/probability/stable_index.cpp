// The stable index alpha by McCulloch's (1986) quantile method: the spread
// ratios of the sorted returns looked up in his Table III by bilinear
// interpolation. Only alpha is estimated; skewness is reported as a sign.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "models/probability/probability_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/risk.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/sorting.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::probability {

namespace {

// McCulloch (1986), Table III: alpha as a function of nu_alpha (rows) and
// |nu_beta| (columns). Below the first row the law is Gaussian (alpha 2).
constexpr std::array<double, 15> kNuAlpha = {2.439, 2.5, 2.6, 2.7, 2.8, 3.0, 3.2, 3.5, 4.0, 5.0, 6.0, 8.0, 10.0, 15.0, 25.0};
constexpr std::array<double, 7> kNuBeta = {0.0, 0.1, 0.2, 0.3, 0.5, 0.7, 1.0};
constexpr double kAlphaTable[15][7] = {
    {2.000, 2.000, 2.000, 2.000, 2.000, 2.000, 2.000}, {1.916, 1.924, 1.924, 1.924, 1.924, 1.924, 1.924},
    {1.808, 1.813, 1.829, 1.829, 1.829, 1.829, 1.829}, {1.729, 1.730, 1.737, 1.745, 1.745, 1.745, 1.745},
    {1.664, 1.663, 1.663, 1.668, 1.676, 1.676, 1.676}, {1.563, 1.560, 1.553, 1.548, 1.547, 1.547, 1.547},
    {1.484, 1.480, 1.471, 1.460, 1.448, 1.438, 1.438}, {1.391, 1.386, 1.378, 1.364, 1.337, 1.318, 1.318},
    {1.279, 1.273, 1.266, 1.250, 1.210, 1.184, 1.150}, {1.128, 1.121, 1.114, 1.101, 1.067, 1.027, 0.973},
    {1.029, 1.021, 1.014, 1.004, 0.974, 0.935, 0.874}, {0.896, 0.892, 0.884, 0.883, 0.855, 0.823, 0.769},
    {0.818, 0.812, 0.806, 0.801, 0.780, 0.756, 0.691}, {0.698, 0.695, 0.692, 0.689, 0.676, 0.656, 0.597},
    {0.593, 0.590, 0.588, 0.586, 0.579, 0.563, 0.513},
};

// The cell of `x` on an ascending grid (x held to the grid's ends) and the
// weight of its upper neighbour.
std::pair<std::size_t, double> grid_cell(std::span<const double> grid, double x) {
    if (x <= grid.front()) return {0, 0.0};
    if (x >= grid.back()) return {grid.size() - 2, 1.0};
    std::size_t i = 0;
    while (grid[i + 1] < x) ++i;
    return {i, (x - grid[i]) / (grid[i + 1] - grid[i])};
}

}  // namespace

double mcculloch_alpha(std::span<const double> sorted) {
    const double q05 = quantile_sorted(sorted, 0.05);
    const double q25 = quantile_sorted(sorted, 0.25);
    const double q50 = quantile_sorted(sorted, 0.5);
    const double q75 = quantile_sorted(sorted, 0.75);
    const double q95 = quantile_sorted(sorted, 0.95);
    const double iqr = q75 - q25;
    if (std::abs(iqr) <= 1e-10) return 2.0;  // no spread: nothing heavier than Gaussian is seen
    const double nu_alpha = (q95 - q05) / iqr;
    const double nu_beta = std::abs((q95 + q05 - 2.0 * q50) / (q95 - q05));
    if (nu_alpha < 2.439) return 2.0;
    if (std::isnan(nu_alpha) || std::isnan(nu_beta)) return std::numeric_limits<double>::quiet_NaN();
    const auto [i, wa] = grid_cell(kNuAlpha, nu_alpha);
    const auto [j, wb] = grid_cell(kNuBeta, nu_beta);
    const double alpha = (1.0 - wa) * ((1.0 - wb) * kAlphaTable[i][j] + wb * kAlphaTable[i][j + 1]) +
                         wa * ((1.0 - wb) * kAlphaTable[i + 1][j] + wb * kAlphaTable[i + 1][j + 1]);
    return std::min(2.0, std::max(0.5, alpha));
}

ModelResult stable_levy(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const Series s = sorted_copy(*r);
    const std::size_t n = s.size();
    // The upper tenth of the sorted returns; a positive third moment there
    // marks a heavier right tail.
    const std::span<const double> upper = std::span<const double>(s).subspan(9 * n / 10);
    bool beta_positive = false;
    if (upper.size() >= 2 && population_variance(upper) > 0.0 &&
        !zero_up_to_rounding(population_std(upper), upper.size(), return_term_scale(upper))) {
        beta_positive = standardized_moment(upper, mean(upper), population_std(upper), 3) > 0.0;
    }
    return ModelOutput{{"model", "stable_levy"},
                       {"alpha_estimate", num(mcculloch_alpha(s))},
                       {"beta_positive", beta_positive},
                       {"gamma", num(population_std(*r))},
                       {"note", "Stable Levy index alpha estimated from quantile ratios. alpha=2 is Gaussian."}};
}

}  // namespace vorak::models::probability
