// Accounting-ratio distress scores: Altman Z and Z' with their zones, Grover,
// Taffler, Ohlson, Springate, Zmijewski, Fulmer and Shumway's hazard. Ratios
// divide plainly (a zero divisor is written as null); the Grover, Taffler,
// Springate and Fulmer weights are this module's own, not the published ones.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "models/corporate/corporate_models.hpp"
#include "models/runtime/normal.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::corporate {

namespace {

// The balance-sheet figures the scores share, with their common defaults.
struct Accounts {
    double total_assets;
    double total_liabilities;
    double working_capital;
    double retained_earnings;
    double ebit;
    double sales;
    double net_income;
    double current_assets;
    double current_liabilities;
};

Accounts read_accounts(DataRows rows) {
    return Accounts{param_f64(rows, "total_assets", 1000.0),     param_f64(rows, "total_liabilities", 600.0),
                    param_f64(rows, "working_capital", 200.0),   param_f64(rows, "retained_earnings", 150.0),
                    param_f64(rows, "ebit", 80.0),               param_f64(rows, "sales", 300.0),
                    param_f64(rows, "net_income", 30.0),         param_f64(rows, "current_assets", 350.0),
                    param_f64(rows, "current_liabilities", 200.0)};
}

// Both boundaries belong to the lower zone, and a NaN score falls to
// "distress" because every comparison with it is false.
std::string_view altman_zone(double z, double safe_above, double grey_above) {
    if (z > safe_above) return "safe";
    if (z > grey_above) return "grey";
    return "distress";
}

// 1 / (e^-x + 1): saturates at 0 and 1 instead of dividing infinities.
double logistic(double x) { return 1.0 / (std::exp(-x) + 1.0); }

}  // namespace

ModelResult altman_z_score(DataRows rows) {
    const Accounts a = read_accounts(rows);
    const double x1 = a.working_capital / a.total_assets;
    const double x2 = a.retained_earnings / a.total_assets;
    const double x3 = a.ebit / a.total_assets;
    const double x4 = param_f64(rows, "market_equity", 500.0) / a.total_liabilities;
    const double x5 = a.sales / a.total_assets;
    const double z = 1.2 * x1 + 1.4 * x2 + 3.3 * x3 + 0.6 * x4 + x5;
    return ModelOutput{{"model", "altman_z_score"},
                       {"z_score", num(z)},
                       {"zone", altman_zone(z, 2.99, 1.81)},
                       {"x1", num(x1)},
                       {"x2", num(x2)},
                       {"x3", num(x3)},
                       {"x4", num(x4)},
                       {"x5", num(x5)}};
}

ModelResult altman_z_prime(DataRows rows) {
    const Accounts a = read_accounts(rows);
    const double book_equity = param_f64(rows, "book_equity", 400.0);
    const double z = 0.717 * (a.working_capital / a.total_assets) + 0.847 * (a.retained_earnings / a.total_assets) +
                     3.107 * (a.ebit / a.total_assets) + 0.420 * (book_equity / a.total_liabilities) +
                     0.998 * (a.sales / a.total_assets);
    return ModelOutput{{"model", "altman_z_prime"}, {"z_score", num(z)}, {"zone", altman_zone(z, 2.9, 1.23)}};
}

ModelResult grover(DataRows rows) {
    const Accounts a = read_accounts(rows);
    const double g = 0.332 * a.sales / a.total_assets + 1.607 * a.ebit / a.total_liabilities +
                     0.269 * a.net_income / a.total_assets - 2.179;
    return ModelOutput{{"model", "grover"}, {"z_score", num(g)}, {"probability", num(logistic(g))}};
}

// Current assets below 1 and a current ratio below 0.01 are floored so that
// neither inversion divides by zero; the return on assets enters twice.
ModelResult taffler(DataRows rows) {
    const Accounts a = read_accounts(rows);
    const double r1 = a.current_liabilities / std::max(a.current_assets, 1.0);
    const double r2 = a.net_income / a.total_assets;
    const double size = a.total_assets > 0.0 ? 1.39 * std::log10(a.total_assets) : 0.0;
    const double z = 0.05 * r2 + (0.29 * (1.0 / std::max(r1, 0.01)) + 3.19 * r2 + size);
    return ModelOutput{{"model", "taffler"}, {"z_score", num(z)}};
}

// Ohlson's published weights on their own variables: a loss and leverage raise
// the score, a return on assets lowers it. The funds-from-operations and
// change-in-income terms need figures this model does not read and are left out.
ModelResult ohlson_o_score(DataRows rows) {
    const Accounts a = read_accounts(rows);
    const double deflator = param_f64(rows, "gnp_deflator", 1.0);
    const bool has_assets = a.total_assets > 0.0;
    const double size = has_assets ? 0.407 * std::log(a.total_assets / deflator) : 0.0;
    const double roa = has_assets ? a.net_income / a.total_assets : 0.0;
    const double lev = a.total_liabilities / a.total_assets;
    const double wcta = a.working_capital / a.total_assets;
    const double clca = a.current_liabilities / a.current_assets;
    const double liabilities_exceed_assets = a.total_liabilities > a.total_assets ? 1.0 : 0.0;
    const double loss = a.net_income < 0.0 ? 1.0 : 0.0;
    const double o = -1.32 - size + 6.03 * lev - 1.43 * wcta + 0.0757 * clca - 1.72 * liabilities_exceed_assets -
                     2.37 * roa + 0.285 * loss;
    return ModelOutput{{"model", "ohlson_o_score"}, {"o_score", num(o)}, {"probability", num(logistic(o))}};
}

// The last term's divisor is floored at 0.01; Springate has no grey zone.
ModelResult springate(DataRows rows) {
    const Accounts a = read_accounts(rows);
    const double s = 0.1075 * (a.current_liabilities / a.total_assets) +
                     1.1094 * (a.working_capital / a.total_assets) + 1.9271 * (a.ebit / a.total_liabilities) +
                     0.4209 * (a.total_liabilities * a.working_capital /
                               std::max(a.total_assets * a.current_liabilities, 0.01));
    return ModelOutput{{"model", "springate"}, {"s_score", num(s)}, {"zone", s > 0.862 ? "safe" : "distress"}};
}

// Zmijewski's published probit: profit lowers the probability, leverage raises it.
ModelResult zmijewski(DataRows rows) {
    const Accounts a = read_accounts(rows);
    const double x = -4.336 - 4.513 * (a.net_income / a.total_assets) +
                     5.679 * (a.total_liabilities / a.total_assets) +
                     0.004 * (a.current_assets / a.current_liabilities);
    return ModelOutput{{"model", "zmijewski"}, {"x_score", num(x)}, {"probability", num(normal_cdf(x))}};
}

// The score x rises with profit and falls with leverage, so the hazard is
// e^-x: profit lowers the probability of default, leverage raises it. The
// probability e^-x / (1 + e^-x) is the logistic of -x, which stays 1 where
// the hazard overflows.
ModelResult shumway_hazard(DataRows rows) {
    const double total_assets = param_f64(rows, "total_assets", 1000.0);
    const double a = param_f64(rows, "net_income", 30.0) / total_assets * 3.194 + 6.063;
    const double b = param_f64(rows, "total_liabilities", 600.0) / total_assets * -3.466 + a;
    const double x = (param_f64(rows, "stock_return", 0.1) - 0.015) * 0.015 + b;
    const double hazard = std::exp(-x);
    return ModelOutput{{"model", "shumway_hazard"}, {"hazard_rate", num(hazard)}, {"probability", num(logistic(-x))}};
}

ModelResult fulmer(DataRows rows) {
    const Accounts a = read_accounts(rows);
    const double h = 0.307 * a.working_capital / a.total_assets - 7.137 + 0.593 * a.ebit / a.total_liabilities +
                     0.388 * a.net_income / a.total_liabilities + 0.297 * a.ebit / a.sales +
                     0.302 * a.net_income / a.sales;
    return ModelOutput{{"model", "fulmer"}, {"z_score", num(h)}, {"probability", num(logistic(h))}};
}

}  // namespace vorak::models::corporate
