// Asset-liability figures of a bank's balance sheet: cash-flow and repricing
// gaps, deposit beta, the change in the economic value of equity under one
// duration gap, capital ratios, the duration of equity, net interest income,
// the transfer price of funds and a net-worth summary.
#include "models/banking/banking_models.hpp"
#include "models/runtime/quotients.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::banking {

// Turns first-row scalars into labelled figures: each function reads its inputs by key through
// param_f64, applies one formula and returns the result at once. The functions share no state and
// do not call one another, so they can run in any order, but several read the same assets and
// liabilities keys with the same defaults, which keeps their answers comparable. Here one
// difference is reported under both signs: inflows of 500 against outflows of 600 give a mismatch
// of -100 and a net_gap of 100.
ModelResult cf_mismatch(DataRows rows) {
    const double inflows = param_f64(rows, "inflows", 500.0);
    const double outflows = param_f64(rows, "outflows", 600.0);
    return ModelOutput{
        {"model", "cf_mismatch"}, {"mismatch", num(inflows - outflows)}, {"net_gap", num(outflows - inflows)}};
}

// The defaults give 0.01 / 0.02 = 0.5: half of the market move reaches depositors. Two falling
// rates also give a positive beta, since the signs cancel.
ModelResult deposit_beta(DataRows rows) {
    const double deposit_change = param_f64(rows, "deposit_rate_change", 0.01);
    const double market_change = param_f64(rows, "market_rate_change", 0.02);
    // The pass-through of a rising or a falling market rate; an unchanged one
    // passes nothing through.
    const double beta = market_change != 0.0 ? deposit_change / market_change : 0.0;
    return ModelOutput{{"model", "deposit_beta"}, {"beta", num(beta)}};
}

// The gap is a difference and the ratio a quotient of the same two amounts: 5000 and 4000 give
// 1000 and 1.25. Zero liabilities report a ratio of 0, while the gap still shows the full assets.
ModelResult repricing_gap(DataRows rows) {
    const double assets = param_f64(rows, "rate_sensitive_assets", 5000.0);
    const double liabilities = param_f64(rows, "rate_sensitive_liabilities", 4000.0);
    return ModelOutput{{"model", "repricing_gap"},
                       {"gap", num(assets - liabilities)},
                       {"gap_ratio", num(guarded_quotient(assets, liabilities))}};
}

// The sign is turned so that a rate rise lowers the value when assets exceed liabilities and the
// gap is positive: 0.01 * -(20000 - 16000) = -40 with the defaults.
ModelResult eve(DataRows rows) {
    const double assets = param_f64(rows, "assets", 10000.0);
    const double liabilities = param_f64(rows, "liabilities", 8000.0);
    const double gap = param_f64(rows, "duration_gap", 2.0);
    const double shock = param_f64(rows, "rate_shock", 0.01);
    // One duration gap weighs both sides of the balance sheet.
    return ModelOutput{{"model", "eve"}, {"eve_change", num(shock * -(assets * gap - liabilities * gap))}};
}

// Equity is read under its own key and not derived from assets less liabilities: the defaults hold
// 800 here, while balance_sheet_summary reports a net worth of 2000. They give a leverage ratio of
// 0.08 and a roe of 0.1.
ModelResult capital_ratios(DataRows rows) {
    const double tier1 = param_f64(rows, "tier1_capital", 600.0);
    const double rwa = param_f64(rows, "risk_weighted_assets", 7000.0);
    const double equity = param_f64(rows, "equity", 800.0);
    const double assets = param_f64(rows, "assets", 10000.0);
    const double net_income = param_f64(rows, "net_income", 80.0);
    return ModelOutput{{"model", "capital_models"},
                       {"tier1_ratio", num(tier1 / rwa)},
                       {"leverage_ratio", num(equity / assets)},
                       {"roe", num(guarded_quotient(net_income, equity))}};
}

// Unlike eve, each side has its own duration.
ModelResult duration_of_equity(DataRows rows) {
    const double duration_assets = param_f64(rows, "duration_assets", 4.0);
    const double duration_liabilities = param_f64(rows, "duration_liabilities", 2.0);
    const double assets = param_f64(rows, "assets", 10000.0);
    const double liabilities = param_f64(rows, "liabilities", 8000.0);
    // Weighting by amount comes before the division by net worth: (40000 - 16000) / 2000 = 12 with
    // the defaults. When assets equal liabilities the quotient reports 0.
    const double weighted = assets * duration_assets - duration_liabilities * liabilities;
    return ModelOutput{{"model", "duration_of_equity"},
                       {"duration_equity", num(guarded_quotient(weighted, assets - liabilities))}};
}

// The margin is a fraction, not a percentage: 8000 * 0.025 = 200.
ModelResult net_interest_income(DataRows rows) {
    const double earning_assets = param_f64(rows, "earning_assets", 8000.0);
    const double margin = param_f64(rows, "net_interest_margin", 0.025);
    return ModelOutput{{"model", "nii"}, {"nii", num(earning_assets * margin)}, {"nim", num(margin)}};
}

ModelResult funds_transfer_pricing(DataRows rows) {
    const double funds_rate = param_f64(rows, "funds_rate", 0.03);
    const double spread = param_f64(rows, "ftp_spread", 0.005);
    return ModelOutput{{"model", "ftp"}, {"ftp_rate", num(funds_rate + spread)}};
}

// The ratio puts liabilities over assets, so the defaults give 0.8 and a value above 1 goes with a
// negative net worth when assets are positive.
ModelResult balance_sheet_summary(DataRows rows) {
    const double assets = param_f64(rows, "assets", 10000.0);
    const double liabilities = param_f64(rows, "liabilities", 8000.0);
    return ModelOutput{
        {"model", "alm"}, {"net_worth", num(assets - liabilities)}, {"asset_liability_ratio", num(liabilities / assets)}};
}

}  // namespace vorak::models::banking
