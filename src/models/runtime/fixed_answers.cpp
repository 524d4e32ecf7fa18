/*
 * Builds the refusals and notes that need no computation, and lets fixed_answer choose among them
 * from a table entry's kind.
 */
#include "models/runtime/fixed_answers.hpp"

#include <fmt/format.h>

namespace vorak::models {

// The text is formatted into a new string, so the error does not depend on the lifetime of the
// name passed in.
ModelError trained_model_error(std::string_view model) {
    return ModelError{fmt::format(
        "model '{}' requires a trained model (weights/checkpoint). No trained weights file has been loaded. "
        "Train the model and supply weights via the model registry before calling this endpoint.",
        model)};
}

ModelError missing_inputs_error(std::string_view model, std::string_view what) {
    return ModelError{fmt::format(
        "model '{}' requires {}. Supply them via additional fields in the data payload, or load pre-trained "
        "weights. Without them, this model cannot produce a deterministic result.",
        model, what)};
}

ModelOutput note_answer(std::string_view model, std::string_view note) {
    return ModelOutput{{"model", model}, {"note", note}};
}

ModelResult fixed_answer(const FixedAnswer& answer, std::string_view asked) {
    // An entry with an empty model can serve several aliases, because each answer then carries the
    // name that was asked.
    const std::string_view model = answer.model.empty() ? asked : answer.model;
    switch (answer.kind) {
        case FixedAnswer::Kind::trained_model:
            return trained_model_error(model);
        case FixedAnswer::Kind::missing_inputs:
            return missing_inputs_error(model, answer.text);
        case FixedAnswer::Kind::error:
            // The text stands alone here: neither the entry's model nor the asked name is added to
            // it.
            return ModelError{std::string(answer.text)};
        case FixedAnswer::Kind::note:
            // Notes leave the switch for the return below it, which gives the function a result on
            // every path.
            break;
    }
    return note_answer(model, answer.text);
}

}  // namespace vorak::models
