// The names the ma_deal module accepts, each with its implementation.
#include "models/ma_deal/ma_deal_models.hpp"
#include "models/runtime/registry.hpp"

// Placed at global scope, before the module's namespace is opened.
VORAK_DECLARE_MODULE(ma_deal)

namespace vorak::models::ma_deal {

namespace {

// An answer made of constant text, with no function of this module behind it and no row values in
// it. It must be defined before kEntries, which names it.
constexpr FixedAnswer kIntegration =
    note("integration_model", "Integration model requires synergy capture timeline and costs");
// Two rows share this constant, so both spellings give the same text.
constexpr FixedAnswer kTransactionAdjustments =
    note("transaction_adjustments", "Transaction adjustments require deal-specific pro forma parameters");

// Functions and fixed answers stand in the same column. The choice of row matters where names are
// close: "synergy" goes to revenue_synergy, which taxes both kinds together, (50 + 30) * 0.75 = 60
// by default, while "cost_synergy" gives 30 * 0.75 = 22.5. The management buyout names share lbo
// and its defaults.
constexpr ModelEntry kEntries[] = {
    {"lbo", lbo},
    {"lbo_model", lbo},
    {"leveraged_buyout", lbo},
    {"mbo", lbo},
    {"mbo_model", lbo},
    {"management_buyout", lbo},
    {"management_buyout_model", lbo},
    {"mbi", lbo},
    {"mbi_model", lbo},
    {"sponsor_lbo", lbo},
    {"sponsor_lbo_model", lbo},
    {"merger_model", accretion_dilution},
    {"accretion_dilution", accretion_dilution},
    {"accretion_dilution_model", accretion_dilution},
    {"synergy", revenue_synergy},
    {"synergy_model", revenue_synergy},
    {"revenue_synergy", revenue_synergy},
    {"revenue_synergy_model", revenue_synergy},
    {"cost_synergy", cost_synergy},
    {"cost_synergy_model", cost_synergy},
    {"integration_model", kIntegration},
    {"ppa", ppa},
    {"purchase_price_allocation", ppa},
    {"earnout", earnout},
    {"earn_out", earnout},
    {"earn_out_model", earnout},
    {"contingent_consideration", earnout},
    {"contingent_consideration_model", earnout},
    {"sotp", spinoff},
    {"sum_of_the_parts_ma", spinoff},
    {"spinoff", spinoff},
    {"spin_off", spinoff},
    {"spin_off_valuation", spinoff},
    {"spin_off_valuation_model", spinoff},
    {"carve_out", spinoff},
    {"carve_out_model", spinoff},
    {"break_up", spinoff},
    {"break_up_valuation", spinoff},
    {"sources_uses", sources_uses},
    {"sources_uses_model", sources_uses},
    {"financial_buyer", financial_buyer},
    {"financial_buyer_valuation", financial_buyer},
    {"strategic_buyer", strategic_buyer},
    {"strategic_buyer_valuation", strategic_buyer},
    {"dividend_recap", dividend_recapitalization},
    {"dividend_recapitalization", dividend_recapitalization},
    {"dividend_recapitalization_model", dividend_recapitalization},
    {"conglomerate_discount", conglomerate_discount},
    {"conglomerate_discount_model", conglomerate_discount},
    {"merger_arbitrage_model", merger_arbitrage},
    {"transaction_adjustments", kTransactionAdjustments},
    {"transaction_adjustments_model", kTransactionAdjustments},
};

// Built from kEntries at compile time, so the rows have to be defined above it.
constexpr ModuleTable kTable{"ma_deal", "M&A/deal models", kEntries};

}  // namespace

// Exposes the table read-only; the object has static storage, so the reference does not dangle.
const ModuleTable& module_table() { return kTable; }

// The unnamed parameters are ignored: a deal answer depends on the model name and the rows, not on
// the task or horizon.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // Names that share a row target differ in nothing but spelling: "mbo" and "lbo" both reach
    // lbo, whose defaults give a debt of 700, an exit value of 1200 and a multiple of 500 / 300.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::ma_deal
