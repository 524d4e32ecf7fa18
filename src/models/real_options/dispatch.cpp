// The names the real_options module accepts, each with its implementation.
#include "models/real_options/real_options_models.hpp"
#include "models/runtime/registry.hpp"

// Routes a model name to the option formula, to a cash-flow appraisal or to a ready-made note. One
// constant table holds the choice; dispatch passes it on with the name and the rows, and
// module_table exposes the same object.
VORAK_DECLARE_MODULE(real_options)

namespace vorak::models::real_options {

namespace {

// Dated cash flows cannot be carried by the five-flow request; a success
// that says so, under the name asked.
constexpr FixedAnswer kDatedFlows = note({}, "XIRR/XNPV require dates alongside cash flows");

// Three kinds of entry share the table. real_option also receives the name asked and puts it in
// its answer, so for the same rows decision_tree and deferral differ only in that label. The
// appraisal functions take the rows alone and report a fixed label. The dated names point to a
// constant answer and compute nothing. payback and discounted_payback run the same function, which
// returns both periods.
constexpr ModelEntry kEntries[] = {
    {"deferral", real_option},
    {"expansion", real_option},
    {"switching", real_option},
    {"abandonment", real_option},
    {"real_options", real_option},
    {"decision_tree", real_option},
    {"growth_option", real_option},
    {"bs_real_options", real_option},
    {"deferral_option", real_option},
    {"expansion_option", real_option},
    {"switching_option", real_option},
    {"staged_investment", real_option},
    {"abandonment_option", real_option},
    {"flexibility_option", real_option},
    {"growth_option_model", real_option},
    {"real_options_models", real_option},
    {"binomial_real_options", real_option},
    {"compound_real_options", real_option},
    {"trinomial_real_options", real_option},
    {"decision_tree_valuation", real_option},
    {"staged_investment_model", real_option},
    {"flexibility_option_model", real_option},
    {"black_scholes_real_options", real_option},
    {"compound_real_options_models", real_option},
    {"npv", npv},
    {"npv_model", npv},
    {"pi", profitability_index},
    {"profitability_index", profitability_index},
    {"profitability_index_model", profitability_index},
    {"irr", irr},
    {"irr_model", irr},
    {"mirr", mirr},
    {"mirr_model", mirr},
    {"payback", payback},
    {"payback_model", payback},
    {"discounted_payback", payback},
    {"discounted_payback_model", payback},
    {"xirr", kDatedFlows},
    {"xnpv", kDatedFlows},
};

constexpr ModuleTable kTable{"real_options", "project/real options", kEntries};

}  // namespace

const ModuleTable& module_table() { return kTable; }

// The horizon is not used: the option's life is read from t in the rows, and the appraisals work
// on a fixed five flows.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::real_options
