// The names the probability module accepts, each with its implementation.
#include "models/probability/probability_models.hpp"
#include "models/runtime/registry.hpp"

// Maps the names of stochastic-process models, many of them aliases, to the functions that
// estimate them or to fixed errors for frameworks that prices cannot determine. A request goes
// from dispatch to dispatch_table with the constant table, and the chosen function works from the
// rows alone. module_table returns the same table, so the names listed and the names served have
// one source. Nothing here changes at run time, so calls share no mutable state.
VORAK_DECLARE_MODULE(probability)

namespace vorak::models::probability {

namespace {

// Frameworks that no price series determines; the text names the group, not
// the alias asked.
constexpr FixedAnswer kSpde = fixed_error(
    "model 'spde' is a theoretical framework or conceptual model. It cannot be evaluated from price data alone. "
    "Use a specific computational variant or supply the required parameters.");
// In a McKean-Vlasov equation the coefficients depend on the probability law of the process
// itself, which a single observed price path does not reveal. The space before the closing quote
// matters, because adjacent literals are joined with nothing between them.
constexpr FixedAnswer kMcKeanVlasov = fixed_error(
    "model 'mckean_vlasov' is a theoretical framework or conceptual model. It cannot be evaluated from price data "
    "alone. Use a specific computational variant or supply the required parameters.");
// The backward equation is tied down by a terminal condition and a driver function, and a price
// series supplies neither.
constexpr FixedAnswer kForwardBackwardSde = fixed_error(
    "model 'forward_backward_sde' is a theoretical framework or conceptual model. It cannot be evaluated from "
    "price data alone. Use a specific computational variant or supply the required parameters.");

// An alias is a further row with the same function or constant, so its results cannot differ from
// those of the main name. The function is not told which name was used: "gbm" and
// "geometric_brownian_motion" both report "geometric_brownian_motion" in the model field, and
// "stochastic_differential_equations" reports "sde". A caller that must know the requested name
// has to keep it.
constexpr ModelEntry kEntries[] = {
    {"probability_space", probability_space},
    {"probability_space_models", probability_space},
    {"conditional_probability", conditional_probability},
    {"conditional_probability_models", conditional_probability},
    {"bayesian", bayesian},
    {"bayesian_models", bayesian},
    {"bayesian_network", bayesian_network},
    {"bayesian_networks", bayesian_network},
    {"markov_chain", markov_chain},
    {"markov_chains", markov_chain},
    {"hmm", hidden_markov},
    {"hidden_markov", hidden_markov},
    {"hidden_markov_models", hidden_markov},
    {"semi_markov", semi_markov},
    {"semi_markov_models", semi_markov},
    {"nonhomogeneous_poisson", nonhomogeneous_poisson},
    {"nonhomogeneous_poisson_processes", nonhomogeneous_poisson},
    {"hawkes", hawkes_process},
    {"hawkes_process", hawkes_process},
    {"hawkes_processes", hawkes_process},
    {"renewal", renewal_process},
    {"renewal_process", renewal_process},
    {"renewal_processes", renewal_process},
    {"gbm", geometric_brownian_motion},
    {"geometric_brownian_motion", geometric_brownian_motion},
    {"levy", levy_process},
    {"levy_process", levy_process},
    {"levy_processes", levy_process},
    {"stable_levy", stable_levy},
    {"stable_levy_processes", stable_levy},
    {"nig_process", normal_inverse_gaussian},
    {"normal_inverse_gaussian", normal_inverse_gaussian},
    {"normal_inverse_gaussian_process", normal_inverse_gaussian},
    {"subordinator", subordinator},
    {"subordinator_models", subordinator},
    {"affine_jump_diffusion", affine_jump_diffusion},
    {"affine_jump_diffusion_models", affine_jump_diffusion},
    {"sde", sde},
    {"stochastic_differential_equations", sde},
    {"cir", cox_ingersoll_ross},
    {"cox_ingersoll_ross", cox_ingersoll_ross},
    {"cox_ingersoll_ross_process", cox_ingersoll_ross},
    {"vasicek", vasicek},
    {"vasicek_process", vasicek},
    {"ornstein_uhlenbeck", ornstein_uhlenbeck},
    {"ornstein_uhlenbeck_process", ornstein_uhlenbeck},
    {"affine_process", affine_process},
    {"affine_processes", affine_process},
    {"brownian_motion", brownian_motion},
    {"brownian_motion_models", brownian_motion},
    {"fbm", fractional_brownian_motion},
    {"fractional_brownian_motion", fractional_brownian_motion},
    {"polynomial_process", polynomial_process},
    {"polynomial_processes", polynomial_process},
    {"cox_process", cox_process},
    {"cox_processes", cox_process},
    {"cgmy", cgmy},
    {"cgmy_process", cgmy},
    {"jump_process", jump_process},
    {"jump_processes", jump_process},
    {"variance_gamma", variance_gamma},
    {"variance_gamma_process", variance_gamma},
    {"poisson_process", poisson_process},
    {"poisson_processes", poisson_process},
    {"tempered_stable", tempered_stable},
    {"tempered_stable_process", tempered_stable},
    {"compound_poisson", compound_poisson},
    {"compound_poisson_processes", compound_poisson},
    {"markov_switching", markov_switching},
    {"markov_switching_models", markov_switching},
    {"wishart_process", wishart_process},
    {"wishart_processes", wishart_process},
    {"spde", kSpde},
    {"stochastic_partial_differential_equations", kSpde},
    {"mckean_vlasov", kMcKeanVlasov},
    {"mckean_vlasov_models", kMcKeanVlasov},
    {"forward_backward_sde", kForwardBackwardSde},
    {"forward_backward_sde_models", kForwardBackwardSde},
};

constexpr ModuleTable kTable{"probability", "probability/stochastic processes", kEntries};

}  // namespace

// The reference is to a constant with static storage, so it may be kept until the program ends.
const ModuleTable& module_table() { return kTable; }

// The requested horizon does not reach the models. A request for "brownian_motion" with a horizon
// of 30 still returns forecasts for 1 to 10, because that range is set inside the function; making
// it follow the caller would mean changing the signature that the table entries share.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::probability
