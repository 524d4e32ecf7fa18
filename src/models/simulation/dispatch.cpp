// The names the simulation module accepts, each with its implementation.
#include "models/runtime/registry.hpp"
#include "models/simulation/simulation_models.hpp"

// Answers a simulation model name by looking it up in a constant table and running the matching
// function on the caller's rows. All names lead to one of three functions: a closed-form Monte
// Carlo summary, the mean of the closes, or a fixed grid description. dispatch and module_table
// both work from the same kTable, so the names on offer and the names that can run come from one
// list. Nothing here changes at run time, so the calls need no particular order.
VORAK_DECLARE_MODULE(simulation)

namespace vorak::models::simulation {

namespace {

// The three functions take only the rows and never see the name asked for, so names in a group are
// true aliases: "jackknife" and "wild_bootstrap" both report "resampling" as their model and give
// equal output for equal rows.
constexpr ModelEntry kEntries[] = {
    {"smc", monte_carlo_summary},
    {"lhs", monte_carlo_summary},
    {"mlmc", monte_carlo_summary},
    {"antithetic", monte_carlo_summary},
    {"lsm_sim", monte_carlo_summary},
    {"regression_mc", monte_carlo_summary},
    {"quasi_mc_sim", monte_carlo_summary},
    {"latin_hypercube", monte_carlo_summary},
    {"moment_matching", monte_carlo_summary},
    {"monte_carlo_sim", monte_carlo_summary},
    {"control_variates", monte_carlo_summary},
    {"antithetic_variates", monte_carlo_summary},
    {"importance_sampling", monte_carlo_summary},
    {"particle_monte_carlo", monte_carlo_summary},
    {"regression_mc_models", monte_carlo_summary},
    {"quasi_monte_carlo_sim", monte_carlo_summary},
    {"multilevel_monte_carlo", monte_carlo_summary},
    {"sequential_monte_carlo", monte_carlo_summary},
    {"stratified_sampling_sim", monte_carlo_summary},
    {"latin_hypercube_sampling", monte_carlo_summary},
    {"regression_monte_carlo_sim", monte_carlo_summary},
    {"particle_monte_carlo_models", monte_carlo_summary},
    {"least_squares_monte_carlo_sim", monte_carlo_summary},
    {"multilevel_monte_carlo_models", monte_carlo_summary},
    {"sequential_monte_carlo_models", monte_carlo_summary},
    {"jackknife", resampling},
    {"permutation", resampling},
    {"bootstrap_sim", resampling},
    {"wild_bootstrap", resampling},
    {"block_bootstrap", resampling},
    {"permutation_tests", resampling},
    {"parametric_bootstrap", resampling},
    {"stationary_bootstrap", resampling},
    {"fd_sim", numerical_pde},
    {"cos_sim", numerical_pde},
    {"fft_sim", numerical_pde},
    {"pde_sim", numerical_pde},
    {"pide_sim", numerical_pde},
    {"tree_sim", numerical_pde},
    {"fourier_sim", numerical_pde},
    {"lattice_sim", numerical_pde},
    {"pde_solvers", numerical_pde},
    {"wavelet_sim", numerical_pde},
    {"pide_solvers", numerical_pde},
    {"spectral_sim", numerical_pde},
    {"tree_methods", numerical_pde},
    {"cos_method_sim", numerical_pde},
    {"fractional_fft", numerical_pde},
    {"fourier_methods", numerical_pde},
    {"lattice_methods", numerical_pde},
    {"sparse_grid_sim", numerical_pde},
    {"wavelet_methods", numerical_pde},
    {"spectral_methods", numerical_pde},
    {"finite_volume_sim", numerical_pde},
    {"finite_element_sim", numerical_pde},
    {"finite_difference_sim", numerical_pde},
    {"fast_fourier_transform_sim", numerical_pde},
};

constexpr ModuleTable kTable{"simulation", "simulation/numerical finance", kEntries};

}  // namespace

// kTable has static storage, so the reference stays valid for the whole run.
const ModuleTable& module_table() { return kTable; }

// The task and the horizon are left unnamed because neither affects the answer; the signature
// matches that of the supply_chain dispatch.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::simulation
