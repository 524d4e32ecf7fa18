// The names the optimization module accepts, each with its implementation.
#include "models/optimization/optimization_models.hpp"
#include "models/runtime/registry.hpp"

// Maps the many spellings of an optimization method onto six answers: four functions defined in
// method_notes.cpp and two constant notes built here. A request enters through dispatch, which
// hands kTable, the model name and the rows to dispatch_table; module_table exposes that same
// table, so a listing of the names and the lookup cannot drift apart. Everything held here is
// constexpr, so no call leaves state behind for the next and no set-up call is needed. Whatever
// the name, the outcome is an explanatory note or a ModelError, not an optimum.
VORAK_DECLARE_MODULE(optimization)

namespace vorak::models::optimization {

namespace {

// A constant rather than a function, because this answer depends on neither the rows nor the
// spelling asked for: "moo" and "multi_objective_optimization" share this one object. It has to be
// constexpr and stand above kEntries, whose constant initialiser reads it.
constexpr FixedAnswer kMultiObjectiveNote =
    note("multi_objective", "Multi-objective optimization requires multiple objective functions");
// Robust, distributionally robust, Bayesian and global methods share one note.
constexpr FixedAnswer kRobustNote =
    note("robust_optimization", "Robust optimization requires uncertainty set specification");

// Three kinds of handler fit an entry: a function of the rows, a function of the asked name and
// the rows, and a fixed note. The kind decides what the caller sees. "sgd" with a learning_rate of
// 0.05 echoes both the name and 0.05; "dp" with n_stages 12.7 reports "dynamic_programming" and 12
// stages; "lp" ends in a ModelError that quotes the name. Hyphenated and underscored spellings
// have rows of their own, so a new alias needs one row for each form it should be listed under.
constexpr ModelEntry kEntries[] = {
    {"gd", gradient_method_note},
    {"gradient_descent", gradient_method_note},
    {"sgd", gradient_method_note},
    {"stochastic_gradient_descent", gradient_method_note},
    {"cd", gradient_method_note},
    {"coordinate_descent", gradient_method_note},
    {"proximal", gradient_method_note},
    {"proximal_gradient", gradient_method_note},
    {"admm", gradient_method_note},
    {"newton", gradient_method_note},
    {"newton_raphson", gradient_method_note},
    {"newton-raphson", gradient_method_note},
    {"gauss_newton", gradient_method_note},
    {"gauss-newton", gradient_method_note},
    {"levenberg_marquardt", gradient_method_note},
    {"levenberg-marquardt", gradient_method_note},
    {"bfgs", gradient_method_note},
    {"l_bfgs", gradient_method_note},
    {"l-bfgs", gradient_method_note},
    {"dp", dynamic_programming_note},
    {"dynamic_programming", dynamic_programming_note},
    {"stochastic_programming_opt", dynamic_programming_note},
    {"stochastic_programming_opt_models", dynamic_programming_note},
    {"moo", kMultiObjectiveNote},
    {"multi_objective", kMultiObjectiveNote},
    {"multi_objective_optimization", kMultiObjectiveNote},
    {"robust_opt", kRobustNote},
    {"robust_optimization_models", kRobustNote},
    {"dro_opt", kRobustNote},
    {"dro_optimization", kRobustNote},
    {"dro_optimization_models", kRobustNote},
    {"bayesian_opt", kRobustNote},
    {"bayesian_optimization", kRobustNote},
    {"bayesian_optimization_models", kRobustNote},
    {"global_opt", kRobustNote},
    {"global_optimization", kRobustNote},
    {"global_optimization_models", kRobustNote},
    {"ga", requires_search_space},
    {"genetic_algorithm", requires_search_space},
    {"genetic_algorithms", requires_search_space},
    {"gp_opt", requires_search_space},
    {"genetic_programming", requires_search_space},
    {"genetic_programming_opt", requires_search_space},
    {"de", requires_search_space},
    {"differential_evolution", requires_search_space},
    {"evolution_strategies", requires_search_space},
    {"pso", requires_search_space},
    {"particle_swarm", requires_search_space},
    {"particle_swarm_optimization", requires_search_space},
    {"sa", requires_search_space},
    {"simulated_annealing", requires_search_space},
    {"nelder_mead", requires_search_space},
    {"nelder-mead", requires_search_space},
    {"nsga", requires_search_space},
    {"nsga_ii", requires_search_space},
    {"nsga-ii", requires_search_space},
    {"lp", requires_problem_definition},
    {"linear_programming", requires_problem_definition},
    {"simplex", requires_problem_definition},
    {"qp", requires_problem_definition},
    {"quadratic_programming", requires_problem_definition},
    {"nlp", requires_problem_definition},
    {"nonlinear_programming", requires_problem_definition},
    {"ip", requires_problem_definition},
    {"integer_programming", requires_problem_definition},
    {"mip", requires_problem_definition},
    {"mixed_integer", requires_problem_definition},
    {"mixed_integer_programming", requires_problem_definition},
    {"branch_bound", requires_problem_definition},
    {"branch_and_bound", requires_problem_definition},
    {"ipm", requires_problem_definition},
    {"interior_point", requires_problem_definition},
    {"interior_point_methods", requires_problem_definition},
    {"sqp", requires_problem_definition},
    {"sequential_quadratic", requires_problem_definition},
    {"sequential_quadratic_programming", requires_problem_definition},
    {"sdp", requires_problem_definition},
    {"semidefinite", requires_problem_definition},
    {"semidefinite_programming", requires_problem_definition},
    {"socp", requires_problem_definition},
    {"second_order_cone", requires_problem_definition},
    {"second_order_cone_programming", requires_problem_definition},
    {"conic", requires_problem_definition},
    {"conic_optimization", requires_problem_definition},
    {"convex_opt", requires_problem_definition},
    {"convex_optimization", requires_problem_definition},
    {"penalty", requires_problem_definition},
    {"penalty_methods", requires_problem_definition},
    {"augmented_lagrangian", requires_problem_definition},
};

// Built from kEntries, so a row added there reaches both functions below without another edit. The
// entries have static storage and outlive every use of the table.
constexpr ModuleTable kTable{"optimization", "optimization", kEntries};

}  // namespace

// kTable has internal linkage, so other source files can reach it only through this reference. It
// stays valid for the whole run and is const, so a caller can read the entries but not change
// them.
const ModuleTable& module_table() { return kTable; }

// The task and horizon are left unnamed because nothing here depends on them: two requests that
// differ only in those get the same answer.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::optimization
