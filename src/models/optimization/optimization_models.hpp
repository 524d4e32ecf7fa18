#pragma once
// Models of the optimization module: method notes, and the refusals of the
// methods that would need an objective, constraints or a search space. No
// problem is solved: a request carries no objective function.

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::optimization {

// method_notes.cpp
ModelResult gradient_method_note(std::string_view asked, DataRows rows);
ModelResult dynamic_programming_note(DataRows rows);
ModelResult requires_search_space(std::string_view asked, DataRows rows);
ModelResult requires_problem_definition(std::string_view asked, DataRows rows);

}  // namespace vorak::models::optimization
