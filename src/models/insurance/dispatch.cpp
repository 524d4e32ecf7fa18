// The names the insurance module accepts, each with its implementation.
#include "models/insurance/insurance_models.hpp"
#include "models/runtime/registry.hpp"

// Stands at global scope, so it must stay ahead of the namespace opened below.
VORAK_DECLARE_MODULE(insurance)

namespace vorak::models::insurance {

namespace {

// Every name of a row answers the same formula, whatever family the name
// suggests; the answer writes its canonical name.
constexpr ModelEntry kEntries[] = {
    {"aft", survival},
    {"cox_ph", survival},
    {"survival", survival},
    {"hazard_models", survival},
    {"survival_models", survival},
    {"accelerated_failure_time", survival},
    {"cox_proportional_hazards", survival},
    {"accelerated_failure_time_models", survival},
    {"zip", frequency_models},
    {"zinb", frequency_models},
    {"nb_freq", frequency_models},
    {"tweedie", frequency_models},
    {"poisson_freq", frequency_models},
    {"binomial_freq", frequency_models},
    {"tweedie_models", frequency_models},
    {"poisson_frequency", frequency_models},
    {"binomial_frequency", frequency_models},
    {"zero_inflated_poisson", frequency_models},
    {"negative_binomial_frequency", frequency_models},
    {"zero_inflated_negative_binomial", frequency_models},
    {"gamma_severity", severity_models},
    {"pareto_severity", severity_models},
    {"weibull_severity", severity_models},
    {"lognormal_severity", severity_models},
    {"generalized_pareto", severity_models},
    {"generalized_extreme_value", severity_models},
    {"fs_models", loss_distribution},
    {"loss_distribution", loss_distribution},
    {"frequency_severity", loss_distribution},
    {"compound_distribution", loss_distribution},
    {"ibnr", reserving},
    {"cape_cod", reserving},
    {"mack_model", reserving},
    {"ibnr_models", reserving},
    {"chain_ladder", reserving},
    {"loss_development", reserving},
    {"expected_loss_ratio", reserving},
    {"bootstrap_reserving", reserving},
    {"bornhuetter_ferguson", reserving},
    {"stochastic_reserving", reserving},
    {"loss_development_models", reserving},
    {"buhlmann", credibility},
    {"credibility", credibility},
    {"buhlmann_model", credibility},
    {"buhlmann_straub", credibility},
    {"credibility_theory", credibility},
    {"buhlmann_straub_model", credibility},
    {"fs_pricing", pricing},
    {"glm_pricing", pricing},
    {"gam_pricing", pricing},
    {"frequency_severity_pricing", pricing},
    {"lee_carter", mortality},
    {"life_tables", mortality},
    {"apc_mortality", mortality},
    {"cbd_mortality", mortality},
    {"longevity_risk", mortality},
    {"mortality_models", mortality},
    {"longevity_risk_models", mortality},
    {"heterogeneity_mortality", mortality},
    {"natcat", catastrophe},
    {"catastrophe", catastrophe},
    {"natcat_models", catastrophe},
    {"catastrophe_models", catastrophe},
};

// Binds the module's name, its description and the rows above into one constant. Being constexpr,
// it is ready before any run-time initialisation and so does not depend on start-up order. The
// unnamed namespace lets other modules use the same names kTable and kEntries without a clash.
constexpr ModuleTable kTable{"insurance", "insurance/actuarial", kEntries};

}  // namespace

// The reference is to an object of static storage, so a caller may keep it for the life of the
// program.
const ModuleTable& module_table() { return kTable; }

// Task and horizon are part of the signature but are ignored here, so they cannot change an
// insurance answer.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // The table alone links a name to a formula, so a new alias needs a row and no code here. For
    // example, "chain_ladder" is listed with reserving, which by its defaults answers 600000 -
    // 500000 = 100000 under the model name "reserving". That written name need not be a row
    // itself: "reserving", "pricing" and "mortality" are not, so a caller should not send the
    // answer's name back as a request without checking it.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::insurance
