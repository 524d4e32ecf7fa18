#pragma once
// What the catalog and updater operations answer: a value or one error text.

#include <string>

#include "common/expected.hpp"

namespace vorak::catalog {

struct Failure {
    std::string message;
};

template <class T>
using Result = Expected<T, Failure>;

}  // namespace vorak::catalog
