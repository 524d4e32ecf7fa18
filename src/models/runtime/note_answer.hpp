#pragma once
// The fixed answer of a name that only describes its method.

#include "models/runtime/result.hpp"

namespace vorak::models {

inline ModelOutput note_answer(const char* model, const char* note) {
    return ModelOutput{{"model", model}, {"note", note}};
}

}  // namespace vorak::models
