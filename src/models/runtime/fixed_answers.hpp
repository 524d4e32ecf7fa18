#pragma once
// Answers that compute nothing: the refusal of a name that needs trained
// weights, the refusal of a name that needs inputs a request cannot carry, a
// fixed error text and a fixed note. Tables name them as data (a FixedAnswer per answer, shared by
// its aliases), never as a function per name.

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models {

// "model '{model}' requires a trained model (weights/checkpoint). ..."
ModelError trained_model_error(std::string_view model);
// "model '{model}' requires {what}. Supply them via additional fields ..."
ModelError missing_inputs_error(std::string_view model, std::string_view what);
// {"model": model, "note": note}
ModelOutput note_answer(std::string_view model, std::string_view note);

struct FixedAnswer {
    enum class Kind { trained_model, missing_inputs, error, note };
    Kind kind;
    // The name the answer writes; empty: the name as asked.
    std::string_view model;
    // What is missing (missing_inputs), the whole error text (error) or the
    // note's text (note).
    std::string_view text;

    // True when the answer writes the name as asked.
    constexpr bool names_asked() const { return kind != Kind::error && model.empty(); }
};

// The refusal of a name that needs trained weights; without `model` the text
// names the name as asked.
constexpr FixedAnswer trained_model(std::string_view model = {}) {
    return {FixedAnswer::Kind::trained_model, model, {}};
}
// The refusal of a name that needs `what`; the text names `model`, or the name
// as asked when `model` is empty.
constexpr FixedAnswer missing_inputs(std::string_view what, std::string_view model = {}) {
    return {FixedAnswer::Kind::missing_inputs, model, what};
}
// A refusal with exactly `text`, whatever the name asked.
constexpr FixedAnswer fixed_error(std::string_view text) { return {FixedAnswer::Kind::error, {}, text}; }
// {"model": model (or the name as asked when empty), "note": text}.
constexpr FixedAnswer note(std::string_view model, std::string_view text) {
    return {FixedAnswer::Kind::note, model, text};
}

// The answer of `answer` to the name `asked`.
ModelResult fixed_answer(const FixedAnswer& answer, std::string_view asked);

}  // namespace vorak::models
