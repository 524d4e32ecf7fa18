// Refusals of the names that need documents or alternative data sets: the
// service carries neither, so these read nothing and always fail.
#include <fmt/format.h>

#include "models/nlp/nlp_models.hpp"

namespace vorak::models::nlp {

ModelResult requires_text_corpus(std::string_view asked, DataRows /*rows*/) {
    return ModelError{fmt::format("model '{}' requires text corpus data", asked)};
}

// No "text_data" column is read, so the text does not invite one.
ModelResult requires_text_data(std::string_view asked, DataRows /*rows*/) {
    return ModelError{
        fmt::format("model '{}' requires text data input. The service does not accept text data.", asked)};
}

ModelResult requires_alternative_data(std::string_view asked, DataRows /*rows*/) {
    return ModelError{fmt::format("model '{}' requires alternative data input", asked)};
}

}  // namespace vorak::models::nlp
