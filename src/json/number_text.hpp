#pragma once
// Texts of numbers, shared by the writer and the reader's fault descriptions.

#include <cstdint>
#include <string>

namespace vorak::json {

// The shortest decimal text that reads back as the same double: whole values
// keep ".0" ("5.0", "-0.0"), magnitudes from 1e-5 up to below 1e16 are
// written without exponent, others as "1e16", "1.5e-7". `value` must be finite.
void append_float(std::string& out, double value);
std::string float_text(double value);

void append_unsigned(std::string& out, std::uint64_t value);
void append_signed(std::string& out, std::int64_t value);

}  // namespace vorak::json
