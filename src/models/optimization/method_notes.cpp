// Notes on the gradient and dynamic-programming methods, echoing the one
// parameter each would take, and the refusals of the search and programming
// methods. Nothing is solved: the service accepts no objective function.
#include <cstdint>

#include <fmt/format.h>

#include "models/optimization/optimization_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::optimization {

// The one answer of the module that writes the name as asked.
ModelResult gradient_method_note(std::string_view asked, DataRows rows) {
    return ModelOutput{{"learning_rate", num(param_f64(rows, "learning_rate", 0.01))},
                       {"model", asked},
                       {"note", "Gradient optimization requires gradient function"}};
}

ModelResult dynamic_programming_note(DataRows rows) {
    // Only echoed, never looped over, so it is truncated and saturated rather than capped.
    const std::uint64_t stages = saturating_u64(param_f64(rows, "n_stages", 10.0));
    return ModelOutput{{"model", "dynamic_programming"},
                       {"n_stages", stages},
                       {"note", "DP requires state space, transition, and reward function"}};
}

ModelResult requires_search_space(std::string_view asked, DataRows /*rows*/) {
    return ModelError{fmt::format(
        "model '{}' requires an objective function and search space. The service does not accept objective "
        "functions.",
        asked)};
}

ModelResult requires_problem_definition(std::string_view asked, DataRows /*rows*/) {
    return ModelError{fmt::format(
        "model '{}' requires a problem specification: objective function, constraints, and variable bounds. The "
        "service does not accept problem specifications.",
        asked)};
}

}  // namespace vorak::models::optimization
