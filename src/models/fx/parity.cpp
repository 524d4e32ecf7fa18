// Parity relations of a spot quoted in domestic units per foreign unit: the
// outright forward, covered and uncovered interest parity, the carry and
// purchasing power parity. Rates are continuous; nothing is fitted to quotes.
#include <cmath>

#include "models/fx/fx_models.hpp"
#include "models/runtime/finite_verdicts.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::fx {

namespace {

constexpr double kDefaultSpot = 1.1;

// Beyond this relative gap between the quoted and the parity forward a
// covered arbitrage is reported.
constexpr double kCipTolerance = 0.001;
// Within this gap between the expected move and the rate differential
// uncovered parity is said to hold.
constexpr double kUipTolerance = 0.01;

// S e^((rd - rf) t): the forward that covered parity implies.
double parity_forward(double spot, double rd, double rf, double t) { return spot * std::exp((rd - rf) * t); }

}  // namespace

ModelResult fx_forward(DataRows rows) {
    const double spot = param_f64(rows, "spot", kDefaultSpot);
    const double forward = parity_forward(spot, param_f64(rows, "domestic_rate", 0.05),
                                          param_f64(rows, "foreign_rate", 0.03), param_f64(rows, "t", 1.0));
    return ModelOutput{{"model", "fx_forward"}, {"forward", num(forward)}, {"forward_points", num(forward - spot)}};
}

ModelResult covered_interest_parity(DataRows rows) {
    const double spot = param_f64(rows, "spot", kDefaultSpot);
    const double forward = param_f64(rows, "forward", 1.12);
    const double implied = parity_forward(spot, param_f64(rows, "domestic_rate", 0.05),
                                          param_f64(rows, "foreign_rate", 0.03), param_f64(rows, "t", 1.0));
    const double deviation = forward / implied - 1.0;
    // A zero spot leaves no forward to trade against: an infinite or
    // undefined deviation is no arbitrage. Nor is the -100 % that a parity
    // forward beyond the range of doubles leaves.
    const bool arbitrage = std::isfinite(implied) && finite_exceeds(std::fabs(deviation), kCipTolerance);
    return ModelOutput{{"model", "cip"},
                       {"arbitrage", arbitrage},
                       {"deviation", num(deviation)},
                       {"forward", num(forward)},
                       {"implied_forward", num(implied)},
                       {"spot", num(spot)}};
}

ModelResult uncovered_interest_parity(DataRows rows) {
    const double spot = param_f64(rows, "spot", kDefaultSpot);
    const double expected_spot = param_f64(rows, "expected_spot", 1.12);
    const double differential = param_f64(rows, "domestic_rate", 0.05) - param_f64(rows, "foreign_rate", 0.03);
    // With the spot in domestic units per foreign unit, parity expects the
    // spot to rise by about rd - rf: the move is E / S - 1, not S / E - 1.
    const double depreciation = expected_spot / spot - 1.0;
    const bool holds = std::fabs(depreciation - differential) < kUipTolerance;
    return ModelOutput{{"model", "uip"},
                       {"expected_depreciation", num(depreciation)},
                       {"interest_rate_differential", num(differential)},
                       {"uip_holds", holds}};
}

ModelResult fx_carry(DataRows rows) {
    const double spot = param_f64(rows, "spot", kDefaultSpot);
    const double forward = param_f64(rows, "forward", 1.03 * spot);
    // The carry's foreign default is 0.02, unlike the parity models' 0.03.
    const double carry = param_f64(rows, "domestic_rate", 0.05) - param_f64(rows, "foreign_rate", 0.02);
    return ModelOutput{{"model", "fx_carry"}, {"carry", num(carry)}, {"forward_points", num(forward - spot)}};
}

ModelResult ppp(DataRows rows) {
    const double spot = param_f64(rows, "spot", kDefaultSpot);
    const double implied_rate = param_f64(rows, "domestic_cpi", 100.0) / param_f64(rows, "foreign_cpi", 95.0);
    return ModelOutput{{"model", "ppp"},
                       {"current_spot", num(spot)},
                       {"implied_rate", num(implied_rate)},
                       {"misalignment", num(spot / implied_rate - 1.0)}};
}

}  // namespace vorak::models::fx
