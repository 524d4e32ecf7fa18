// Trading costs and market liquidity: the square-root impact of a trade, the
// Almgren-Chriss trading rate, Kyle's lambda, the Roll spread from the
// autocovariance of the close returns and the Amihud illiquidity ratio. The
// closed forms take their parameters as given; no order book is read.
#include <algorithm>
#include <cmath>

#include "models/market_risk/market_risk_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::market_risk {

namespace {

// |r[i]| / volume[i] over the pairs (by position in each list); a volume of 0
// or below gives 0, which still counts.
Series amihud_ratios(std::span<const double> volume, std::span<const double> returns) {
    const std::size_t n = std::min(volume.size(), returns.size());
    Series out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(volume[i] > 0.0 ? std::abs(returns[i]) / volume[i] : 0.0);
    return out;
}

}  // namespace

ModelResult market_impact(DataRows rows) {
    const double trade_size = param_f64(rows, "trade_size", 100000.0);
    const double adv = param_f64(rows, "adv", 10000000.0);
    const double sigma = param_f64(rows, "sigma", 0.02);
    return ModelOutput{{"model", "market_impact"},
                       {"estimated_impact", num(sigma * std::sqrt(trade_size / adv))},
                       {"participation_rate", num(trade_size / adv)}};
}

ModelResult almgren_chriss(DataRows rows) {
    const double sigma = param_f64(rows, "sigma", 0.02);
    const double eta = param_f64(rows, "eta", 0.001);
    return ModelOutput{{"model", "almgren_chriss"},
                       {"note", "Almgren-Chriss optimal execution"},
                       {"optimal_rate", num(std::sqrt(sigma / eta))}};
}

ModelResult liquidity_risk(DataRows rows) {
    return ModelOutput{{"model", "liquidity_risk"},
                       {"days_to_liquidate", num(param_f64(rows, "days", 5.0))},
                       {"portfolio_value", num(param_f64(rows, "portfolio_value", 1000000.0))}};
}

ModelResult roll_spread(DataRows rows) {
    Expected<Series> returns = close_returns(rows);
    if (!returns) return returns.failure();
    const Series& r = *returns;
    if (r.size() < 2) return ModelError{"need >= 2 observations for Roll model"};
    // Raw lagged products over n: the returns are taken as mean zero.
    double sum = -0.0;
    for (std::size_t i = 0; i + 1 < r.size(); ++i) sum += r[i] * r[i + 1];
    const double cov = sum / static_cast<double>(r.size());
    const double spread = cov < 0.0 ? 2.0 * std::sqrt(-cov) : 0.0;
    return ModelOutput{{"model", "roll"}, {"autocovariance", num(cov)}, {"bid_ask_spread", num(spread)}};
}

ModelResult kyle_lambda(DataRows rows) {
    const double sigma_vol = param_f64(rows, "sigma_vol", 0.01);
    const double sigma_noise = param_f64(rows, "sigma_noise", 100000.0);
    return ModelOutput{{"model", "kyle"},
                       {"kyle_lambda", num(sigma_vol / (2.0 * sigma_noise))},
                       {"note", "Kyle's lambda: price impact per unit order flow"}};
}

ModelResult amihud_illiquidity(DataRows rows) {
    Expected<Series> closes = extract_series(rows, "close");
    if (!closes) return closes.failure();
    Expected<Series> returns = simple_returns(*closes);
    if (!returns) return returns.failure();
    // Without a numeric volume there is nothing to divide by: the reader's
    // error is the answer rather than an invented volume.
    Expected<Series> volumes = extract_nonempty_series(rows, "volume");
    if (!volumes) return volumes.failure();
    const Series ratios = amihud_ratios(*volumes, *returns);
    return ModelOutput{{"model", "amihud"},
                       {"amihud_ratio", num(mean(ratios))},
                       {"note", "Amihud illiquidity = E[|R|/Volume]"}};
}

}  // namespace vorak::models::market_risk
