// The refusal of the transaction-scoring and sanctions names: they need the
// data of an AML system, which a request does not carry. The text names the
// name as asked.
#include <fmt/format.h>

#include "models/audit/audit_models.hpp"

namespace vorak::models::audit {

ModelResult requires_aml_system_data(std::string_view asked, DataRows /*rows*/) {
    return ModelError{fmt::format("model '{}' requires AML system data", asked)};
}

}  // namespace vorak::models::audit
