// Omega ratio, profit factor, trade expectancy and the Kelly growth fraction
// of the close returns, each return counting as one trade. Nothing on the
// loss side makes Omega and the profit factor infinite (written as null).
#include <cmath>
#include <limits>

#include "models/performance/performance_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/rounding.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::performance {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct TradeStats {
    double win_rate;
    double avg_win;
    double avg_loss;  // a positive size
    double expectancy;
};

TradeStats trade_stats(std::span<const double> r) {
    Series wins;
    Series losses;
    for (double x : r) {
        if (x > 0.0) wins.push_back(x);
        if (x < 0.0) losses.push_back(std::fabs(x));
    }
    // Zero returns count in n, so they weigh on (1 - win_rate), not on avg_loss.
    const double win_rate = static_cast<double>(wins.size()) / static_cast<double>(r.size());
    const double avg_win = mean(wins);
    const double avg_loss = mean(losses);
    return {win_rate, avg_win, avg_loss, win_rate * avg_win - (1.0 - win_rate) * avg_loss};
}

}  // namespace

ModelResult omega_ratio(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double threshold = param_f64(rows, "threshold", 0.0);
    double gains = -0.0;
    double losses = -0.0;
    for (double x : *r) {
        // A return at the threshold is on the loss side and adds 0.
        if (x > threshold) {
            gains += x - threshold;
        } else {
            losses += threshold - x;
        }
    }
    const double omega = losses > 0.0 ? gains / losses : kInfinity;
    return ModelOutput{{"model", "omega_ratio"}, {"omega", num(omega)}, {"threshold", num(threshold)}};
}

ModelResult profit_factor(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    double gross_profit = -0.0;
    double gross_loss = -0.0;
    for (double x : *r) {
        if (x > 0.0) gross_profit += x;
        if (x < 0.0) gross_loss += std::fabs(x);
    }
    const double factor = gross_loss > 0.0 ? gross_profit / gross_loss : kInfinity;
    return ModelOutput{{"model", "profit_factor"}, {"profit_factor", num(factor)}};
}

ModelResult expectancy(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const TradeStats t = trade_stats(*r);
    return ModelOutput{{"model", "expectancy"},
                       {"avg_loss", num(t.avg_loss)},
                       {"avg_win", num(t.avg_win)},
                       {"expectancy", num(t.expectancy)},
                       {"win_rate", num(t.win_rate)}};
}

ModelResult kelly_growth_rate(DataRows rows) {
    auto r = close_returns(rows);
    if (!r) return r.failure();
    const double var = population_variance(*r);
    // Neither capped nor scaled; 0 when the returns do not vary beyond rounding.
    const bool no_spread = !(var > 0.0) || zero_up_to_rounding(std::sqrt(var), r->size(), return_term_scale(*r));
    const double fraction = no_spread ? 0.0 : mean(*r) / var;
    return ModelOutput{{"model", "kelly_growth_rate"},
                       {"expectancy", num(trade_stats(*r).expectancy)},
                       {"kelly_fraction", num(fraction)}};
}

}  // namespace vorak::models::performance
