// Enterprise risk: market, operational and credit risk added as they stand
// (no diversification between them), and the expected loss of a supply-chain
// disruption. The Monte Carlo, bullwhip and working-capital names get these
// closed forms; nothing is simulated.
#include "models/runtime/readers.hpp"
#include "models/supply_chain/supply_chain_models.hpp"

namespace vorak::models::supply_chain {

ModelResult enterprise_risk(DataRows rows) {
    const double market_var = param_f64(rows, "var", 100000.0);
    const double operational = param_f64(rows, "operational_risk", 50000.0);
    const double credit = param_f64(rows, "credit_risk", 30000.0);
    return ModelOutput{{"model", "enterprise_risk"},
                       {"total_risk", num((operational + market_var) + credit)},
                       {"market_var", num(market_var)},
                       {"operational_risk", num(operational)},
                       {"credit_risk", num(credit)}};
}

ModelResult disruption_loss(std::string_view asked, DataRows rows) {
    const double value = param_f64(rows, "portfolio_value", 1000000.0);
    const double probability = param_f64(rows, "disruption_probability", 0.05);
    const double loss_given = param_f64(rows, "loss_given_disruption", 0.2);
    return ModelOutput{{"model", asked},
                       {"expected_loss", num((value * probability) * loss_given)},
                       {"disruption_probability", num(probability)}};
}

}  // namespace vorak::models::supply_chain
