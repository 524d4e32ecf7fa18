// The help and the model overview, printed as they stand.
#include <iostream>

#include "cli/cli.hpp"

namespace vorak::cli {

void print_help() {
    std::cout << "DevarOvived - 1500+ Financial Models Engine\n"
                 "\n"
                 "Commands:\n"
                 "  vorak serve [--port PORT]              Start HTTP server (default: 8080)\n"
                 "  vorak predict [OPTIONS]                Run a model (CLI one-shot)\n"
                 "  vorak models                          List all available models\n"
                 "  vorak --help                          Show this help\n"
                 "\n"
                 "predict options:\n"
                 "  --model MODEL                Model name (required)\n"
                 "  --task TASK                  forecast|signal|portfolio|text (default: forecast)\n"
                 "  --symbol SYMBOL              Asset symbol (default: UNKNOWN)\n"
                 "  --horizon N                  Prediction horizon (default: 1)\n"
                 "  --data JSON                  Data as JSON array\n"
                 "  --stdin                      Read JSON request from stdin\n"
                 "\n"
                 "Subscription tiers:\n"
                 "  \n"
                 "  \n"
                 "  \n"
                 "\n"
                 "Examples:\n"
                 "  vorak predict --model garch --symbol BTC --data '[{\"close\":50000}]'\n"
                 "  vorak predict --model black_scholes_merton --data '[{\"spot\":150,\"strike\":155}]'\n"
                 "  echo '{\"model\":\"garch\",\"task\":\"forecast\",\"symbol\":\"BTC\","
                 "\"data\":[{\"close\":100},{\"close\":102},{\"close\":101}]}' | vorak predict --model garch --stdin\n";
}

void print_model_list() {
    std::cout << "DevarOvived - 1500+ Financial Models\n"
                 "\n"
                 "Free tier models:\n"
                 "  ols, sma, ema, moving_average, last_return, ewma_volatility,\n"
                 "  historical_volatility, sharpe_ratio, sortino_ratio, max_drawdown,\n"
                 "\n"
                 "  simple_return, bond_pricing, ytm, duration, capm\n"
                 "\n"
                 "\n"
                 "\n"
                 "\n"
                 "\n";
}

}  // namespace vorak::cli
