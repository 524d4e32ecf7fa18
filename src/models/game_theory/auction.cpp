// An auction summary under truthful bidding: the risk-neutral first-price
// bid, the winner's second-price bid and the price the winner pays. It runs
// no auction and models no bidder's beliefs beyond the mean value.
#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "models/game_theory/game_theory_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::game_theory {

namespace {

constexpr double kDefaultBidderValue = 100.0;

}  // namespace

Series bidder_values(DataRows rows, std::uint64_t n) {
    Series values;
    values.reserve(n);
    std::string key;
    for (std::uint64_t i = 0; i < n; ++i) {
        key = "v" + std::to_string(i);
        values.push_back(param_f64(rows, key, kDefaultBidderValue));
    }
    return values;
}

ModelResult auction(DataRows rows) {
    // The count is truncated from any number (2.7 bidders are 2), so
    // param_count, which takes only integers, does not fit here.
    const std::uint64_t n = saturating_u64(param_f64(rows, "n_bidders", 3.0));
    if (n > kMaxBidders) return count_cap_error("n_bidders", kMaxBidders);
    Series values = bidder_values(rows, n);

    double sum = 0.0;
    for (double v : values) sum += v;
    const double count = static_cast<double>(n);
    const double first_price_bidding = n == 0 ? 0.0 : (count - 1.0) / count * sum / count;

    // The winner bids its value truthfully and pays the second-highest value;
    // a lone bidder with no reserve pays nothing, and no bidder leaves both
    // undefined (null).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double top = nan;
    double second = nan;
    if (n == 1) {
        top = values[0];
        second = 0.0;
    } else if (n >= 2) {
        std::partial_sort(values.begin(), values.begin() + 2, values.end(), std::greater<>());
        top = values[0];
        second = values[1];
    }

    return ModelOutput{{"first_price_bidding", num(first_price_bidding)},
                       {"model", "auction_models"},
                       {"revenue", num(second)},
                       {"second_price_bid", num(top)}};
}

}  // namespace vorak::models::game_theory
