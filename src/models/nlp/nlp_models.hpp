#pragma once
// Models of the nlp module: a sentiment score read off the price trend, and
// the refusals of the text and alternative-data names, which read no text.

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::nlp {

// sentiment.cpp
ModelResult sentiment_analysis(DataRows rows);

// text_inputs.cpp
ModelResult requires_text_corpus(std::string_view asked, DataRows rows);
ModelResult requires_text_data(std::string_view asked, DataRows rows);
ModelResult requires_alternative_data(std::string_view asked, DataRows rows);

}  // namespace vorak::models::nlp
