#pragma once
// Models of the data_valuation module: a market price and a quality score of a
// data set, the entropy of numbered values, a proportional split of numbered
// contributions, and closed-form values of information.

#include "models/runtime/result.hpp"

namespace vorak::models::data_valuation {

// data_sets.cpp
ModelResult data_pricing(DataRows rows);
ModelResult data_utility(DataRows rows);
ModelResult information_theoretic_valuation(DataRows rows);
ModelResult shapley_data_valuation(DataRows rows);

// information_value.cpp
ModelResult value_of_information(DataRows rows);
ModelResult expected_value_perfect_information(DataRows rows);
ModelResult expected_value_sample_information(DataRows rows);
ModelResult information_value(DataRows rows);
ModelResult data_contribution(DataRows rows);

}  // namespace vorak::models::data_valuation
