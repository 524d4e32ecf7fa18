// A shock propagated through the banking system one step per bank or round:
// default cascades, contagion, liquidity spirals and bank runs run their loops
// step by step (a power or a geometric sum would not give the same digits);
// the fire sale is one product. Counts are capped so that no request can hold
// a worker for long.
#include <algorithm>
#include <cstdint>

#include "models/network_risk/network_risk_models.hpp"
#include "models/runtime/caps.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::network_risk {

// Adds up d + d*p + d*p^2 + ... with one term per bank. For d = 1, p = 0.1 and 5 banks the total
// is 1 + 0.1 + 0.01 + 0.001 + 0.0001 = 1.1111.
ModelResult default_cascades(DataRows rows) {
    Expected<std::uint64_t> n = param_count(rows, "n_banks", 5, kMaxPropagationSteps);
    if (!n) return n.failure();
    const double d = param_f64(rows, "initial_default", 1.0);
    const double p = param_f64(rows, "contagion_probability", 0.1);
    double total = d;
    double term = d;
    // The loop starts at 1 because total already holds the first bank's term; a count of 1 returns
    // d unchanged. The term must shrink before it is added, or d would be counted twice.
    for (std::uint64_t step = 1; step < *n; ++step) {
        term = term * p;
        total = total + term;
    }
    return ModelOutput{{"model", "default_cascades"}, {"initial_default", num(d)}, {"total_defaults", num(total)}};
}

ModelResult network_contagion(DataRows rows) {
    Expected<std::uint64_t> n = param_count(rows, "n_banks", 3, kMaxPropagationSteps);
    if (!n) return n.failure();
    const double s = param_f64(rows, "initial_shock", 0.1);
    const double c = param_f64(rows, "contagion_rate", 0.1);
    double impact = s;
    // Each step grows the impact by the factor 1 + c: with s = 0.1, c = 0.1 and 3 banks it goes
    // 0.1, 0.11, 0.121. Rewriting this as impact * (1 + c) can change the last digits.
    for (std::uint64_t step = 1; step < *n; ++step) impact = c * impact + impact;
    // For those numbers the factor is 0.121 / 0.1 = 1.21. A shock of zero or below reports 0
    // instead of dividing, although the cumulative impact is still given.
    return ModelOutput{{"model", "network_contagion"},
                       {"amplification_factor", num(s > 0.0 ? impact / s : 0.0)},
                       {"cumulative_impact", num(impact)},
                       {"initial_shock", num(s)}};
}

ModelResult liquidity_spiral(DataRows rows) {
    Expected<std::uint64_t> rounds = param_count(rows, "rounds", 3, kMaxPropagationSteps);
    if (!rounds) return rounds.failure();
    const double initial = param_f64(rows, "initial_liquidity", 1.0);
    const double shock = param_f64(rows, "shock", 0.1);
    const double feedback = param_f64(rows, "feedback", 0.5);
    double liquidity = initial;
    // Here round counts from 0, so 3 rounds apply 3 losses, whereas 3 banks in the contagion loop
    // apply 2. With shock 0.1 and feedback 0.5 a round takes 5 percent of what is left: 1, 0.95,
    // 0.9025, 0.857375.
    for (std::uint64_t round = 0; round < *rounds; ++round) liquidity = liquidity - (shock * liquidity) * feedback;
    return ModelOutput{{"model", "liquidity_spiral"},
                       {"final_liquidity", num(liquidity)},
                       {"initial_liquidity", num(initial)},
                       {"total_deterioration", num(initial - liquidity)}};
}

ModelResult bank_run(DataRows rows) {
    Expected<std::uint64_t> rounds = param_count(rows, "rounds", 5, kMaxPropagationSteps);
    if (!rounds) return rounds.failure();
    double deposits = param_f64(rows, "total_deposits", 1000000.0);
    const double reserves = param_f64(rows, "reserves", 100000.0);
    const double rate = param_f64(rows, "withdrawal_rate", 0.1);
    double withdrawn = 0.0;
    // Reserves play no part in the loop, so withdrawals go on after they are exceeded. The
    // defaults leave 590490 of 1000000 deposits after 5 rounds with 409510 withdrawn; against
    // reserves of 100000, solvent is false. Reserves equal to the withdrawals still count as
    // solvent.
    for (std::uint64_t round = 0; round < *rounds; ++round) {
        // The amount is fixed before deposits change, so what leaves the deposits is exactly the
        // amount added to withdrawn.
        const double x = rate * deposits;
        deposits = deposits - x;
        withdrawn = withdrawn + x;
    }
    return ModelOutput{{"model", "bank_run"},
                       {"final_reserves", num(std::min(reserves, withdrawn))},
                       {"remaining_deposits", num(deposits)},
                       {"solvent", reserves >= withdrawn},
                       {"total_withdrawn", num(withdrawn)}};
}

ModelResult fire_sale(DataRows rows) {
    const double value = param_f64(rows, "asset_value", 100.0);
    const double forced = param_f64(rows, "forced_sales", 0.1);
    const double impact = param_f64(rows, "price_impact", 0.05);
    // The defaults give 0.1 * 0.05 = 0.005 and a value of 100 * 0.995 = 99.5. The product is not
    // clamped, so a discount above 1 yields a negative value.
    const double discount = forced * impact;
    return ModelOutput{{"model", "fire_sale"},
                       {"fire_sale_discount", num(discount)},
                       {"original_value", num(value)},
                       {"post_sale_value", num(value * (1.0 - discount))}};
}

}  // namespace vorak::models::network_risk
