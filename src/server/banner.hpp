#pragma once
// The start-up banner with the endpoint list, every line ended by a line feed.

#include <cstdint>
#include <string>

namespace vorak::server {

std::string banner(std::uint16_t port);

}  // namespace vorak::server
