// Mental accounts and the disposition effect over at most five numbered
// accounts or positions of the first row. Positions are counted as gains or
// losses on paper; no trade history is read.
#include <cstdint>

#include "models/behavioral/behavioral_models.hpp"
#include "models/runtime/numbered_fields.hpp"

namespace vorak::models::behavioral {

namespace {

constexpr std::size_t kNumberedFields = 5;

}  // namespace

ModelResult mental_accounting(DataRows rows) {
    const Series accounts = numbered_field_values(rows, "account", kNumberedFields);
    if (accounts.empty()) return ModelError{"need at least one accountN"};
    double total_wealth = 0.0;
    for (double a : accounts) total_wealth += a;
    return ModelOutput{{"accounts", num_array(accounts)},
                       {"model", "mental_accounting"},
                       {"n_accounts", static_cast<std::uint64_t>(accounts.size())},
                       {"total_wealth", num(total_wealth)}};
}

ModelResult disposition_effect(DataRows rows) {
    // Each list skips its own gaps, so purchase1 and purchase3 pair with
    // current1 and current2: positions pair by order, not by number.
    const Series purchases = numbered_field_values(rows, "purchase", kNumberedFields);
    const Series currents = numbered_field_values(rows, "current", kNumberedFields);
    if (purchases.empty() || purchases.size() != currents.size()) {
        return ModelError{"need matching purchaseN and currentN"};
    }
    std::uint64_t gains = 0;
    std::uint64_t losses = 0;
    for (std::size_t i = 0; i < purchases.size(); ++i) {
        if (currents[i] > purchases[i]) ++gains;
        if (currents[i] < purchases[i]) ++losses;
    }
    const double realization_ratio = static_cast<double>(gains) / static_cast<double>(purchases.size());
    return ModelOutput{{"disposition_bias", realization_ratio > 0.5 ? "sell_winners_too_early" : "hold_losers_too_long"},
                       {"gains_realized", gains},
                       {"losses_realized", losses},
                       {"model", "disposition_effect"},
                       {"realization_ratio", num(realization_ratio)}};
}

}  // namespace vorak::models::behavioral
