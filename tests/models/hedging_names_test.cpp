/*
 * Fixes how the hedging module folds a long list of aliases into two canonical models and one
 * refusal. The grouped names serve both as the expected contents of the module's table and as the
 * calls to make, so a name missing from the list fails the table test even if it answers well. The
 * price-based group is given data, the other two are asked with no rows. A name outside the groups
 * must give the module's own not-found text.
 */
#include <fmt/format.h>

#include "greeks_name_checks.hpp"

VORAK_DECLARE_MODULE(hedging)

namespace vorak::models {
namespace {

using name_checks::NameGroup;

// The text quotes the alias as called, so deep_hedging and model_free_hedge get different errors
// though they share a group.
std::string trained_error(std::string_view name) {
    return fmt::format(
        "model '{}' requires a trained model (weights/checkpoint). No trained weights file has been loaded. Train "
        "the model and supply weights via the model registry before calling this endpoint.",
        name);
}

std::vector<NameGroup> hedging_groups() {
    // Both series change from row to row: close moves by +2, -1, +3, -1 and hedge_price by +0.6,
    // -0.4, +0.9, -0.1. Neither is constant, and they move in the same direction each time.
    const nlohmann::json prices = nlohmann::json::parse(
        R"([{"close":100,"hedge_price":50},{"close":102,"hedge_price":50.6},{"close":101,"hedge_price":50.2},
            {"close":104,"hedge_price":51.1},{"close":103,"hedge_price":51.0}])");
    return {
        {"minimum_variance_hedge",
         nullptr,
         prices,
         {"dynamic_hedge", "dynamic_hedging", "dynamic_hedging_models", "local_risk_min", "local_risk_minimization",
          "local_risk_minimization_models", "mean_variance_hedge", "mean_variance_hedge_models",
          "min_variance_hedge", "minimum_variance_hedge", "minimum_variance_hedge_model", "mv_hedge",
          "optimal_hedge", "optimal_hedging", "optimal_hedging_models", "quadratic_hedge", "quadratic_hedging",
          "quadratic_hedging_models", "robust_hedge", "robust_hedging", "robust_hedging_models", "semi_static",
          "semi_static_hedge", "semi_static_hedge_model", "static_hedge", "static_hedging",
          "static_hedging_models", "utility_max", "utility_maximizing_hedge", "utility_maximizing_hedging",
          "utility_maximizing_hedging_models", "variance_optimal", "variance_optimal_hedge",
          "variance_optimal_hedging", "variance_optimal_hedging_models"}},
        {"greek_hedge",
         nullptr,
         {},
         {"cross_gamma_hedge", "cross_gamma_hedging", "cross_gamma_hedging_model", "cross_gamma_hedging_models",
          "delta_gamma", "delta_gamma_hedge", "delta_gamma_hedging", "delta_gamma_hedging_model",
          "delta_gamma_hedging_models", "delta_hedge", "delta_hedging", "delta_hedging_model",
          "delta_hedging_models", "gamma_hedge", "gamma_hedging", "gamma_hedging_model", "gamma_hedging_models",
          "vega_hedge", "vega_hedging", "vega_hedging_model", "vega_hedging_models"}},
        {"",
         trained_error,
         {},
         {"deep_hedging", "deep_hedging_model", "model_free_hedge", "model_free_hedging",
          "model_free_hedging_model"}},
    };
}

// 35 + 21 + 5 names. The number is compared apart from the list, so dropping a name from both the
// table and the groups still fails.
TEST(HedgingNames, TableHoldsTheSixtyOneNames) {
    name_checks::expect_table_is(hedging::module_table(), hedging_groups(), 61);
}

TEST(HedgingNames, EveryNameAnswersItsCanonicalModel) {
    // derivatives answers deep_hedging before this module.
    name_checks::expect_names_answer(hedging_groups(), {"deep_hedging"}, hedging::dispatch);
}

TEST(HedgingNames, OtherNamesAreNotFound) {
    ModelResult r = hedging::dispatch("hedging_delta", "forecast", {}, 0);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "model 'hedging_delta' not found in hedging");
}

}  // namespace
}  // namespace vorak::models
