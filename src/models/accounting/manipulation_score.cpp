// The eight-index earnings-manipulation score of Beneish (1999): each index
// compares a ratio of this period with the previous one, weighed by the
// published coefficients against the published threshold. The indices
// themselves are not reported.
#include <optional>

#include "models/accounting/accounting_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::accounting {

namespace {

// A figure per unit of its base; absent when the base is not positive.
std::optional<double> per_unit(double figure, double base) {
    if (!(base > 0.0)) return std::nullopt;
    return figure / base;
}

// `current` over `prior`; 1 (no change) when either ratio has no base or the
// prior ratio is not positive, so that a missing period never moves the score.
double change_index(std::optional<double> current, std::optional<double> prior) {
    if (!current || !prior || !(*prior > 0.0)) return 1.0;
    return *current / *prior;
}

struct Period {
    double revenue, cogs, receivables, total_assets, ppe, depreciation, sga, current_assets, current_liabilities,
        long_term_debt;
};

Period read_period(DataRows rows, bool prior) {
    // Defaults: {current, previous period}.
    auto read = [&](const char* key, const char* prev_key, double current, double previous) {
        return prior ? param_f64(rows, prev_key, previous) : param_f64(rows, key, current);
    };
    return Period{read("revenue", "revenue_prev", 300.0, 280.0),
                  read("cogs", "cogs_prev", 200.0, 185.0),
                  read("receivables", "receivables_prev", 50.0, 40.0),
                  read("total_assets", "total_assets_prev", 1000.0, 900.0),
                  read("ppe", "ppe_prev", 300.0, 280.0),
                  read("depreciation", "depreciation_prev", 30.0, 28.0),
                  read("sga", "sga_prev", 40.0, 38.0),
                  read("current_assets", "current_assets_prev", 350.0, 320.0),
                  read("current_liabilities", "current_liabilities_prev", 200.0, 210.0),
                  read("long_term_debt", "long_term_debt_prev", 300.0, 350.0)};
}

std::optional<double> gross_margin(const Period& p) { return per_unit(p.revenue - p.cogs, p.revenue); }

// The share of assets other than current assets and plant.
std::optional<double> asset_quality(const Period& p) {
    const std::optional<double> hard = per_unit(p.current_assets + p.ppe, p.total_assets);
    if (!hard) return std::nullopt;
    return 1.0 - *hard;
}

std::optional<double> depreciation_rate(const Period& p) {
    return per_unit(p.depreciation, p.depreciation + p.ppe);
}

std::optional<double> leverage(const Period& p) {
    return per_unit(p.current_liabilities + p.long_term_debt, p.total_assets);
}

}  // namespace

ModelResult beneish_m_score(DataRows rows) {
    const Period now = read_period(rows, false);
    const Period before = read_period(rows, true);
    const double net_income = param_f64(rows, "net_income", 30.0);
    const double cfo = param_f64(rows, "cfo", 35.0);

    const double dsri = change_index(per_unit(now.receivables, now.revenue), per_unit(before.receivables, before.revenue));
    // Margin and depreciation rate: a fall raises the index, so prior over current.
    const double gmi = change_index(gross_margin(before), gross_margin(now));
    const double aqi = change_index(asset_quality(now), asset_quality(before));
    const double sgi = change_index(now.revenue, before.revenue);
    const double depi = change_index(depreciation_rate(before), depreciation_rate(now));
    const double sgai = change_index(per_unit(now.sga, now.revenue), per_unit(before.sga, before.revenue));
    const double lvgi = change_index(leverage(now), leverage(before));
    // Total accruals over total assets divide unguarded: no assets answers null.
    const double tata = (net_income - cfo) / now.total_assets;

    const double m_score = -4.84 + 0.92 * dsri + 0.528 * gmi + 0.404 * aqi + 0.892 * sgi + 0.115 * depi -
                           0.172 * sgai + 4.679 * tata - 0.327 * lvgi;
    constexpr double kThreshold = -1.78;
    return ModelOutput{{"model", "beneish_m_score"},
                       {"m_score", num(m_score)},
                       // Strict, on the unrounded value: a NaN score is no flag.
                       {"likely_manipulator", m_score > kThreshold},
                       {"threshold", num(kThreshold)}};
}

}  // namespace vorak::models::accounting
