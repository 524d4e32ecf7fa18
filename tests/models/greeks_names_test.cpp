/*
 * Pins which names the greeks module accepts and what each of them answers. One list of groups
 * feeds two tests: the first holds it against the module's table, the second runs the listed names
 * and compares the "model" or the error text that comes back. A name added to the module must
 * therefore be added to a group and to the count as well. The last test covers near misses, which
 * must come back as not found.
 */
#include <fmt/format.h>

#include "greeks_name_checks.hpp"

VORAK_DECLARE_MODULE(greeks)

namespace vorak::models {
namespace {

using name_checks::NameGroup;

std::string monte_carlo_error(std::string_view name) {
    return fmt::format(
        "model '{}' requires a Monte Carlo pricing engine with path storage. Supply them via additional fields in "
        "the data payload, or load pre-trained weights. Without them, this model cannot produce a deterministic "
        "result.",
        name);
}

// An empty brace for the rows makes a null JSON value, whose range is empty, so these models are
// asked with no data at all. Where an error function is set, the error text is compared and the
// model text is not read.
std::vector<NameGroup> greeks_groups() {
    return {
        {"delta", nullptr, {}, {"delta", "delta_model", "delta_greeks", "dual_delta"}},
        {"gamma", nullptr, {}, {"gamma", "gamma_model", "gamma_greeks", "cross_gamma"}},
        {"theta", nullptr, {}, {"theta", "theta_model", "theta_greeks"}},
        {"vega", nullptr, {}, {"vega", "vega_model", "vega_greeks", "cross_vega"}},
        {"rho", nullptr, {}, {"rho", "rho_model", "rho_greeks", "cross_rho"}},
        {"elasticity", nullptr, {}, {"elasticity", "elasticity_greeks"}},
        {"ultima", nullptr, {}, {"ultima"}},
        {"finite_difference_greeks", nullptr, {}, {"finite_difference_greeks"}},
        {"scenario_greeks", nullptr, {}, {"scenario_greeks"}},
        {"bucketed_greeks", nullptr, {}, {"bucketed_greeks"}},
        {"",
         monte_carlo_error,
         {},
         {"aad", "adjoint_algorithmic_differentiation", "automatic_differentiation", "pathwise_greeks",
          "likelihood_ratio_greeks"}},
        {"charm", nullptr, {}, {"charm"}},
        {"color", nullptr, {}, {"color"}},
        {"speed", nullptr, {}, {"speed"}},
        {"vanna", nullptr, {}, {"vanna"}},
        {"vomma", nullptr, {}, {"volga", "vomma", "volga_model"}},
        {"zomma", nullptr, {}, {"zomma"}},
    };
}

TEST(GreeksNames, TableHoldsTheThirtyEightNames) {
    name_checks::expect_table_is(greeks::module_table(), greeks_groups(), 38);
}

TEST(GreeksNames, EveryNameAnswersItsCanonicalModel) {
    // The time-series module answers theta and theta_model first when the rows
    // hold a close series.
    name_checks::expect_names_answer(greeks_groups(), {"theta", "theta_model"}, greeks::dispatch);
}

// Names are matched as they stand: a trailing space, a capital or a hyphen is enough to miss, and
// the error quotes the name unchanged.
TEST(GreeksNames, OtherNamesAreNotFound) {
    for (std::string_view name : {"delta ", "Delta", "gamma-model", "ultima_greeks", ""}) {
        ModelResult r = greeks::dispatch(name, "forecast", {}, 0);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), fmt::format("model '{}' not found in greeks/sensitivities", name));
    }
}

}  // namespace
}  // namespace vorak::models
