// Values of a break-up: the sum of the parts of a spin-off with its fixed
// conglomerate discount, and a conglomerate valued at a discount to its parts.
#include "models/ma_deal/ma_deal_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::ma_deal {

ModelResult spinoff(DataRows rows) {
    const double parent_value = param_f64(rows, "parent_value", 1000.0);
    const double subsidiary_value = param_f64(rows, "subsidiary_value", 300.0);
    // The discount is a tenth of the parent alone, not of the sum.
    return ModelOutput{{"model", "spinoff"},
                       {"sum_of_parts", num(parent_value + subsidiary_value)},
                       {"conglomerate_discount", num(0.1 * parent_value)}};
}

ModelResult conglomerate_discount(DataRows rows) {
    const double sum_of_parts = param_f64(rows, "sum_of_parts", 1000.0);
    const double discount = param_f64(rows, "discount", 0.15);
    return ModelOutput{{"model", "conglomerate_discount"},
                       {"conglomerate_value", num((1.0 - discount) * sum_of_parts)},
                       {"discount_value", num(sum_of_parts * discount)}};
}

}  // namespace vorak::models::ma_deal
