/*
 * Appends numbers to a string as JSON text. Integers go straight through std::to_chars; floats
 * take its shortest round-trip digits and are laid out again here, plain for middling magnitudes
 * and with an exponent outside them, so that a plain float keeps a decimal point.
 */
#include "json/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace vorak::json {

void append_float(std::string& out, double value) {
    // Negative zero also compares equal to 0.0, so the sign comes from signbit.
    if (value == 0.0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    // to_chars gives the shortest digits; lay them out ourselves.
    char buffer[64];
    // Expects a finite value: the parsing below relies on the 'e' of the scientific form.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    (void)ec;
    const char* p = buffer;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    char digits[24];
    int length = 0;
    while (p < end && *p != 'e') {
        if (*p != '.') digits[length++] = *p;
        ++p;
    }
    int exponent = 0;
    // from_chars accepts no leading plus, so it is stepped over.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    const int kk = exponent + 1;  // 10^(kk-1) <= |value| < 10^kk
    // For 1234.5 the digits are 12345 with exponent 3, so kk is 4 and k is -1: the point goes
    // after four digits. 1e16 has kk 17 and stays "1e16"; 0.00001 has kk -4 and is written out,
    // while 0.000001 becomes "1e-6".
    const int k = kk - length;
    if (k >= 0 && kk <= 16) {
        out.append(digits, length);
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= 16) {
        out.append(digits, kk);
        out += '.';
        out.append(digits + kk, length - kk);
    } else if (kk > -5 && kk <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out.append(digits, length);
    } else {
        out += digits[0];
        if (length > 1) {
            out += '.';
            out.append(digits + 1, length - 1);
        }
        out += 'e';
        char exp_text[8];
        auto [exp_end, exp_ec] = std::to_chars(exp_text, exp_text + sizeof exp_text, kk - 1);
        (void)exp_ec;
        out.append(exp_text, exp_end);
    }
}

std::string float_text(double value) {
    std::string out;
    append_float(out, value);
    return out;
}

void append_unsigned(std::string& out, std::uint64_t value) {
    // Room enough for the longest value, 20 digits.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    out.append(buffer, end);
}

void append_signed(std::string& out, std::int64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    out.append(buffer, end);
}

}  // namespace vorak::json
