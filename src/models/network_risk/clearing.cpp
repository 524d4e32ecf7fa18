// Clearing payments of each node in one pass (what it owes, capped by what it
// holds) and DebtRank's leverage-weighted impacts of a total loss. Lists are
// paired by position in the compacted node lists, not by node number.
#include <algorithm>

#include "models/network_risk/network_risk_models.hpp"
#include "models/runtime/numbered_fields.hpp"

namespace vorak::models::network_risk {

// The start value matters for the sign of zero: -0.0 + -0.0 stays -0.0, while 0.0 + -0.0 gives
// 0.0. As soon as one term is nonzero or +0.0, the result is the same as with an ordinary start.
double signed_zero_sum(std::span<const double> values) {
    double sum = -0.0;
    for (double v : values) sum += v;
    return sum;
}

ModelResult eisenberg_noe(DataRows rows) {
    const Series liabilities = numbered_field_values(rows, "liability", 3);
    const Series assets = numbered_field_values(rows, "asset", 3);
    // Both lists are indexed with the same i below, so their lengths must agree. Two empty lists
    // would match as well, hence the separate test for no liabilities.
    if (liabilities.empty() || liabilities.size() != assets.size()) {
        return ModelError{"need matching liabilityN and assetN"};
    }
    Series payments;
    ModelOutput defaults = ModelOutput::array();
    std::size_t n_defaults = 0;
    for (std::size_t i = 0; i < liabilities.size(); ++i) {
        // A node owing 10 and holding 6 pays 6 and is in default; one owing 10 and holding 10 pays
        // in full and is not, because the comparison is strict.
        payments.push_back(std::min(liabilities[i], assets[i]));
        const bool in_default = liabilities[i] > assets[i];
        defaults.push_back(in_default);
        if (in_default) ++n_defaults;
    }
    return ModelOutput{{"model", "eisenberg_noe"},
                       {"clearing_payments", num_array(payments)},
                       {"defaults", std::move(defaults)},
                       {"n_defaults", n_defaults}};
}

// Both spans must hold at least n values, which debt_rank ensures by taking n as the shortest
// length. The 10.0 is a substitute for equity that is zero or negative, not a ceiling: exposure
// 200 on equity 10 gives 20.
Series debtrank_leverage_ratios(std::span<const double> exposures, std::span<const double> equities, std::size_t n) {
    Series out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(equities[i] > 0.0 ? exposures[i] / equities[i] : 10.0);
    return out;
}

Series debtrank_impacts(double total_exposure, double total_loss, std::span<const double> leverage, std::size_t n) {
    // With exposures totalling 100 and losses totalling 20 the ratio is 0.2, so a node with
    // leverage 5 gets an impact of 1.0. The test also keeps a zero total from being divided by.
    const double loss_ratio = total_exposure > 0.0 ? total_loss / total_exposure : 0.0;
    Series out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(loss_ratio * leverage[i]);
    return out;
}

ModelResult debt_rank(DataRows rows) {
    const Series exposures = numbered_field_values(rows, "exposure", 5);
    const Series equities = numbered_field_values(rows, "equity", 5);
    const Series losses = numbered_field_values(rows, "loss", 5);
    if (exposures.empty()) return ModelError{"need at least one exposureN"};
    // Unequal lists are cut to the shortest: 3 exposures, 2 equities and 3 losses give n = 2. The
    // totals below use the same first n entries, so the loss ratio covers just the nodes that are
    // scored.
    const std::size_t n = std::min({exposures.size(), equities.size(), losses.size()});
    const double total_exposure = signed_zero_sum(std::span<const double>(exposures).first(n));
    const double total_loss = signed_zero_sum(std::span<const double>(losses).first(n));
    const Series leverage = debtrank_leverage_ratios(exposures, equities, n);
    const Series impacts = debtrank_impacts(total_exposure, total_loss, leverage, n);
    return ModelOutput{{"model", "debt_rank"},
                       {"impact_scores", num_array(impacts)},
                       {"leverage", num_array(leverage)},
                       {"systemic_impact", num(signed_zero_sum(impacts))}};
}

}  // namespace vorak::models::network_risk
