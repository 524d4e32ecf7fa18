#pragma once
// Models of the accounting module: scores and ratios over one company's
// financial-statement figures, each read from the first row with a default
// (a plain key for the current period, `_prev` for the previous one).

#include "models/runtime/result.hpp"

namespace vorak::models::accounting {

// statement_scores.cpp
ModelResult piotroski_f_score(DataRows rows);
ModelResult growth_models(DataRows rows);
ModelResult sloan_accruals(DataRows rows);

// working_capital.cpp
ModelResult working_capital(DataRows rows);
ModelResult cash_conversion_cycle(DataRows rows);

// return_decomposition.cpp
ModelResult dupont(DataRows rows);
ModelResult extended_dupont(DataRows rows);
ModelResult roic_tree(DataRows rows);

// manipulation_score.cpp
ModelResult beneish_m_score(DataRows rows);

}  // namespace vorak::models::accounting
