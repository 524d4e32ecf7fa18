// Scores read off two periods of statement figures: the nine-signal quality
// score, revenue growth and the accruals measure. Only counts and ratios; the
// individual signals and any regression-based accrual model are not computed.
#include <cmath>
#include <cstdint>

#include "models/accounting/accounting_models.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::accounting {

ModelResult piotroski_f_score(DataRows rows) {
    const double net_income = param_f64(rows, "net_income", 30.0);
    const double cfo = param_f64(rows, "cfo", 35.0);
    const double roa = param_f64(rows, "roa", 0.05);
    const double roa_prev = param_f64(rows, "roa_prev", 0.04);
    const double long_term_debt = param_f64(rows, "long_term_debt", 300.0);
    const double long_term_debt_prev = param_f64(rows, "long_term_debt_prev", 350.0);
    // A period without (or with negative) current liabilities has ratio 0.
    const double current_ratio =
        guarded_quotient(param_f64(rows, "current_assets", 350.0), param_f64(rows, "current_liabilities", 200.0));
    const double current_ratio_prev = guarded_quotient(param_f64(rows, "current_assets_prev", 320.0),
                                                       param_f64(rows, "current_liabilities_prev", 210.0));
    const double shares = param_f64(rows, "shares_outstanding", 100.0);
    const double shares_prev = param_f64(rows, "shares_outstanding_prev", 100.0);
    const double margin = param_f64(rows, "gross_profit_margin", 0.33);
    const double margin_prev = param_f64(rows, "gross_profit_margin_prev", 0.32);
    const double turnover = param_f64(rows, "asset_turnover", 0.3);
    const double turnover_prev = param_f64(rows, "asset_turnover_prev", 0.28);

    // Every signal is strict except the share count: an unchanged count means
    // no dilution and earns its point.
    const bool signals[] = {
        net_income > 0.0,
        cfo > 0.0,
        roa > roa_prev,
        cfo > net_income,
        long_term_debt < long_term_debt_prev,
        current_ratio > current_ratio_prev,
        shares <= shares_prev,
        margin > margin_prev,
        turnover > turnover_prev,
    };
    std::uint64_t score = 0;
    for (bool holds : signals) score += holds ? 1 : 0;
    return ModelOutput{{"model", "piotroski_f_score"},
                       {"score", score},
                       {"max_score", std::uint64_t{9}},
                       {"strong", score >= 8},
                       {"weak", score < 4}};
}

ModelResult growth_models(DataRows rows) {
    const double revenue = param_f64(rows, "revenue", 300.0);
    const double revenue_prev = param_f64(rows, "revenue_prev", 280.0);
    const double growth = revenue_prev > 0.0 ? revenue / revenue_prev - 1.0 : 0.0;
    return ModelOutput{{"model", "growth_models"}, {"revenue_growth", num(growth)}};
}

ModelResult sloan_accruals(DataRows rows) {
    const double net_income = param_f64(rows, "net_income", 30.0);
    const double cfo = param_f64(rows, "cfo", 35.0);
    const double accruals = net_income - cfo;
    // Scaled by net income, not by assets: no balance-sheet figure is read.
    const double ratio = std::abs(net_income) > 1e-10 ? accruals / net_income : 0.0;
    return ModelOutput{{"model", "sloan_accruals"}, {"accruals", num(accruals)}, {"accrual_ratio", num(ratio)}};
}

}  // namespace vorak::models::accounting
