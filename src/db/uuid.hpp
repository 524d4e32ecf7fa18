#pragma once

#include <string>

#include "db/result.hpp"

namespace vorak::db {

// A random (version 4) UUID from the operating system's random source, as
// 36 lower-case characters with hyphens.
DbResult<std::string> random_uuid_v4();

}  // namespace vorak::db
