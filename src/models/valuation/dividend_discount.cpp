// Share values from dividends: the constant-growth (Gordon) model, two- and
// three-stage growth, the H-model and the dividend yield. Only the perpetuity's
// growth is checked against the cost of equity; the stages may grow faster.
#include <cstdint>

#include "models/runtime/readers.hpp"
#include "models/valuation/valuation_models.hpp"

namespace vorak::models::valuation {

namespace {

// One growth stage of `years` years after year `first_year`: the dividend grows
// each year and its discounted value is added to `pv`.
void add_growth_stage(double& dividend, double& pv, double growth, double ke, std::uint64_t first_year,
                      std::uint64_t years) {
    for (std::uint64_t i = first_year + 1; i <= first_year + years; ++i) {
        dividend = dividend * (1.0 + growth);
        pv = pv + dividend / compound_factor(ke, i);
    }
}

}  // namespace

ModelResult ddm(DataRows rows) {
    const double dividend = param_f64(rows, "dividend", 0.0);
    const double g = param_f64(rows, "g", 0.05);
    const double ke = param_f64(rows, "ke", 0.1);
    if (g >= ke) return ModelError{"ke must be > g for DDM"};
    const double fair_value = (1.0 + g) * dividend / (ke - g);
    return ModelOutput{{"model", "ddm"}, {"fair_value", num(fair_value)}, {"d0", num(dividend)}, {"g", num(g)}, {"ke", num(ke)}};
}

ModelResult two_stage_ddm(DataRows rows) {
    double dividend = param_f64(rows, "dividend", 1.0);
    const double g1 = param_f64(rows, "g1", 0.15);
    const double g2 = param_f64(rows, "g2", 0.03);
    const double ke = param_f64(rows, "ke", 0.1);
    if (g2 >= ke) return ModelError{"ke must be > g2"};
    Expected<std::uint64_t> years = whole_years(rows, "t", 10.0);
    if (!years) return years.failure();
    double pv = 0.0;
    add_growth_stage(dividend, pv, g1, ke, 0, *years);
    const double terminal = discounted_terminal_value(dividend, g2, ke, *years);
    return ModelOutput{{"model", "two_stage_ddm"}, {"fair_value", num(pv + terminal)}, {"terminal_value", num(terminal)}};
}

ModelResult three_stage_ddm(DataRows rows) {
    double dividend = param_f64(rows, "dividend", 1.0);
    const double g1 = param_f64(rows, "g1", 0.2);
    const double g2 = param_f64(rows, "g2", 0.1);
    const double g3 = param_f64(rows, "g3", 0.03);
    const double ke = param_f64(rows, "ke", 0.1);
    if (g3 >= ke) return ModelError{"ke must be > g3"};
    Expected<std::uint64_t> first = whole_years(rows, "t1", 5.0);
    if (!first) return first.failure();
    // t2 is the length of the second stage, not the year it ends.
    Expected<std::uint64_t> second = whole_years(rows, "t2", 10.0);
    if (!second) return second.failure();
    double pv = 0.0;
    add_growth_stage(dividend, pv, g1, ke, 0, *first);
    add_growth_stage(dividend, pv, g2, ke, *first, *second);
    const double terminal = discounted_terminal_value(dividend, g3, ke, *first + *second);
    return ModelOutput{{"model", "three_stage_ddm"}, {"fair_value", num(pv + terminal)}};
}

ModelResult h_model(DataRows rows) {
    const double dividend = param_f64(rows, "dividend", 1.0);
    const double g = param_f64(rows, "g", 0.03);
    const double g_short = param_f64(rows, "g_short", 0.15);
    const double ke = param_f64(rows, "ke", 0.1);
    // `h` is the whole length of the fading period; the textbook half-life is h / 2.
    const double h = param_f64(rows, "h", 10.0);
    if (g >= ke) return ModelError{"ke must be > g"};
    const double fair_value = dividend * (1.0 + g) / (ke - g) + dividend * h * (g_short - g) / (2.0 * (ke - g));
    return ModelOutput{{"model", "h_model"}, {"fair_value", num(fair_value)}};
}

ModelResult dividend_yield(DataRows rows) {
    const double dividend = param_f64(rows, "dividend", 3.0);
    const double price = share_price(rows, 100.0);
    return ModelOutput{{"model", "dividend_yield"}, {"yield", num(dividend / price)}};
}

}  // namespace vorak::models::valuation
