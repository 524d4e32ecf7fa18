// Benford's first-digit test: observed leading digits 1-9 of the non-zero
// amounts against n log10(1 + 1/d), with a chi-square verdict at the 5 % level
// of 8 degrees of freedom. No minimum n: small samples still get a verdict.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "models/audit/audit_models.hpp"
#include "models/runtime/field_or_fallback.hpp"

namespace vorak::models::audit {

namespace {

// chi2.ppf(0.95, 8) = 15.5073.
constexpr double kCriticalValue = 15.507;

// The first significant digit of v, from its shortest scientific form, so that
// magnitudes below 1 and beyond the integer range count like any other.
// Zero and non-finite values have none.
std::optional<int> leading_digit(double v) {
    if (v == 0.0 || !std::isfinite(v)) return std::nullopt;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::scientific);
    if (written.ec != std::errc{} || text[0] < '1' || text[0] > '9') return std::nullopt;
    return text[0] - '0';
}

}  // namespace

ModelResult benfords_law(DataRows rows) {
    // A row's "amount" wins whenever present; only a row without one offers its "close".
    const Series values = collect_field_or_fallback(rows, "amount", "close");
    if (values.empty()) return ModelError{"No numeric values for Benford's Law analysis"};

    std::array<std::uint64_t, 9> observed{};
    std::uint64_t n = 0;
    for (double v : values) {
        if (auto digit = leading_digit(v)) {
            ++observed[static_cast<std::size_t>(*digit - 1)];
            ++n;
        }
    }
    // Values without a digit stay out of n: counting them would expect digits
    // that can never be observed.
    if (n == 0) return ModelError{"No non-zero numeric values for Benford's Law analysis"};

    double chi_squared = 0.0;
    double max_deviation = 0.0;
    ModelOutput pairs = ModelOutput::array();
    for (std::size_t i = 0; i < observed.size(); ++i) {
        const double digit = static_cast<double>(i + 1);
        const double expected = static_cast<double>(n) * std::log10(1.0 + 1.0 / digit);
        const double o = static_cast<double>(observed[i]);
        chi_squared += (o - expected) * (o - expected) / expected;
        const double deviation = std::fabs((o - expected) / expected);
        if (deviation > max_deviation) max_deviation = deviation;
        ModelOutput pair = ModelOutput::array();
        pair.push_back(static_cast<std::uint64_t>(i + 1));
        pair.push_back(observed[i]);
        pairs.push_back(std::move(pair));
    }
    return ModelOutput{{"chi_squared", num(chi_squared)},
                       {"conforms", chi_squared < kCriticalValue},
                       {"max_deviation_pct", num(max_deviation)},
                       {"model", "benfords_law"},
                       {"note", "Non-conformance may indicate data manipulation"},
                       {"observed_first_digits", std::move(pairs)}};
}

}  // namespace vorak::models::audit
