// One-shot systemic measures from the first row: shortfall over numbered
// returns, and the simplified MES, CoVaR, SRISK, Furfine loss and network
// density of a few scalars. No series, no matrix and no conditional quantile
// is estimated.
#include <cmath>
#include <cstdint>
#include <limits>

#include "models/network_risk/network_risk_models.hpp"
#include "models/runtime/numbered_fields.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::network_risk {

namespace {

// GCC's 128-bit integer; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 Uint128;

}  // namespace

// Returns of 0.02, -0.05 and 0.01 average about -0.0067, with a worst of -0.05 and a systemic_es
// of 0.05.
ModelResult systemic_expected_shortfall(DataRows rows) {
    const Series returns = numbered_field_values(rows, "return", 5);
    if (returns.size() < 2) return ModelError{"need at least 2 returnN values"};
    // Starting from infinity lets the first finite return replace it. The size check above
    // guarantees at least two passes through the loop.
    double worst = std::numeric_limits<double>::infinity();
    for (double r : returns) worst = std::min(worst, r);
    // The worst return keeps its sign in the output, while systemic_es is its size as a positive
    // loss, or 0 when no return is negative.
    return ModelOutput{{"model", "systemic_expected_shortfall"},
                       {"average_return", num(signed_zero_sum(returns) / static_cast<double>(returns.size()))},
                       {"systemic_es", num(worst < 0.0 ? -worst : 0.0)},
                       {"worst_individual_loss", num(worst)}};
}

ModelResult mes_systemic(DataRows rows) {
    const double x = param_f64(rows, "system_returns", 0.0);
    // A system return of -0.03 gives 0.03 and a gain gives 0. The strict test also means a return
    // of 0.0 reports 0.0, not -0.0.
    return ModelOutput{
        {"model", "mes_systemic"}, {"conditional_system_return", num(x)}, {"mes", num(x < 0.0 ? -x : 0.0)}};
}

ModelResult covar_systemic(DataRows rows) {
    const double r = param_f64(rows, "returns", 0.0);
    const double s = param_f64(rows, "system_returns", 0.0);
    // The spread keeps the direction and the contribution drops it: r = -0.05 and s = -0.02 give
    // about -0.03 and 0.03.
    return ModelOutput{{"model", "covar_systemic"},
                       {"coVaR_spread", num(r - s)},
                       {"individual_return", num(r)},
                       {"system_return", num(s)},
                       {"systemic_contribution", num(std::abs(r - s))}};
}

ModelResult srisk_systemic(DataRows rows) {
    const double equity = param_f64(rows, "equity", 0.0);
    const double debt = param_f64(rows, "debt", 0.0);
    const double beta = param_f64(rows, "beta", 1.0);
    const double decline = param_f64(rows, "market_decline", 0.4);
    const double assets = debt + equity;
    // With equity 20, debt 80, beta 1 and decline 0.4, assets are 100 and the result is 40 - 8 =
    // 32.
    double srisk = beta * (assets * decline) - decline * equity;
    // A low beta or little debt can make the difference negative: equity 100, no debt and beta 0.5
    // give 20 - 40 = -20, reported as 0.
    if (srisk < 0.0) srisk = 0.0;
    // Equity of zero or below has no usable ratio and passes infinity to num. This includes the
    // default equity of 0, even when debt is 0 too.
    const double leverage = equity > 0.0 ? assets / equity : std::numeric_limits<double>::infinity();
    return ModelOutput{{"model", "srisk_systemic"}, {"leverage", num(leverage)}, {"srisk", num(srisk)}};
}

ModelResult furfine_model(DataRows rows) {
    const double deposit = param_f64(rows, "interbank_deposit", 0.0);
    const double p = param_f64(rows, "default_probability", 0.05);
    // A deposit of 1000 at the default probability gives 50. The probability is used as supplied,
    // with no check that it lies in 0..1.
    return ModelOutput{
        {"model", "furfine_model"}, {"contagion_probability", num(p)}, {"expected_loss", num(deposit * p)}};
}

ModelResult financial_network(DataRows rows) {
    const std::uint64_t edges = param_u64(rows, "n_edges", 5);
    const std::uint64_t nodes = param_u64(rows, "n_nodes", 3);
    double density = 0.0;
    // Below two nodes there are no pairs, so density stays 0. The guard prevents a division by
    // zero, and for 0 nodes it also keeps the unsigned nodes - 1 from wrapping.
    if (nodes >= 2) {
        // The exact product: n (n - 1) needs more than 64 bits from n = 2^32 on.
        const Uint128 pairs = static_cast<Uint128>(nodes) * (nodes - 1);
        // Both counts become doubles first, since an integer quotient would drop the fraction: the
        // defaults give 5 / 6, about 0.833. Links are counted per ordered pair, and more edges
        // than pairs gives a density above 1.
        density = static_cast<double>(edges) / static_cast<double>(pairs);
    }
    return ModelOutput{
        {"model", "financial_network"}, {"density", num(density)}, {"n_edges", edges}, {"n_nodes", nodes}};
}

}  // namespace vorak::models::network_risk
