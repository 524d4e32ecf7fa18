// Second- and third-order Black-Scholes greeks (no dividends), each answered
// as {"model", <key>}. Charm is per calendar day; the others per year and per
// unit of volatility.
#include <string_view>

#include "models/greeks/greeks_models.hpp"
#include "models/runtime/normal.hpp"

namespace vorak::models::greeks {

namespace {

struct GreekTerms {
    OptionInputs in;
    BlackScholesTerms bs;
    double phi;     // normal density at d1
    double vol_t;   // sigma sqrt(t)
};

GreekTerms greek_terms(DataRows rows) {
    const OptionInputs in = read_option_inputs(rows);
    const BlackScholesTerms bs = black_scholes_terms(in);
    return GreekTerms{in, bs, normal_pdf(bs.d1), in.sigma * bs.sqrt_t};
}

ModelResult answer(std::string_view model, std::string_view key, double value) {
    return ModelOutput{{"model", model}, {key, num(value)}};
}

}  // namespace

// d^3 V / d sigma^3 = -vega / sigma^2 * (d1 d2 (1 - d1 d2) + d1^2 + d2^2),
// with vega per unit of volatility.
ModelResult ultima(DataRows rows) {
    const GreekTerms g = greek_terms(rows);
    const double d1 = g.bs.d1;
    const double d2 = g.bs.d2;
    const double vega = g.in.spot * g.phi * g.bs.sqrt_t;
    const double value = -vega / (g.in.sigma * g.in.sigma) * (d1 * d2 * (1.0 - d1 * d2) + d1 * d1 + d2 * d2);
    return answer("ultima", "ultima", value);
}

// The call delta's change as one day passes: -dDelta/dT / 365.
ModelResult charm(DataRows rows) {
    const GreekTerms g = greek_terms(rows);
    const double t = g.in.t;
    const double yearly = -g.phi * (2.0 * g.in.r * t - g.bs.d2 * g.vol_t) / (2.0 * t * g.vol_t);
    return answer("charm", "charm_call", yearly / 365.0);
}

// The gamma's change per year of time to expiry: dGamma/dT.
ModelResult color(DataRows rows) {
    const GreekTerms g = greek_terms(rows);
    const double t = g.in.t;
    const double bracket = 1.0 + g.bs.d1 * (2.0 * g.in.r * t - g.bs.d2 * g.vol_t) / g.vol_t;
    return answer("color", "color", -g.phi / (2.0 * g.in.spot * t * g.vol_t) * bracket);
}

// dGamma/dS = -Gamma / S * (d1 / (sigma sqrt(t)) + 1).
ModelResult speed(DataRows rows) {
    const GreekTerms g = greek_terms(rows);
    const double value = -g.phi / (g.in.spot * g.in.spot * g.vol_t) * (g.bs.d1 / g.vol_t + 1.0);
    return answer("speed", "speed", value);
}

ModelResult vanna(DataRows rows) {
    const GreekTerms g = greek_terms(rows);
    return answer("vanna", "vanna", -g.phi * g.bs.d2 / g.in.sigma);
}

ModelResult vomma(DataRows rows) {
    const GreekTerms g = greek_terms(rows);
    return answer("vomma", "vomma", g.in.spot * g.phi * g.bs.sqrt_t * g.bs.d1 * g.bs.d2 / g.in.sigma);
}

ModelResult zomma(DataRows rows) {
    const GreekTerms g = greek_terms(rows);
    const double gamma = g.phi / (g.in.spot * g.vol_t);
    return answer("zomma", "zomma", gamma * (g.bs.d1 * g.bs.d2 - 1.0) / g.in.sigma);
}

}  // namespace vorak::models::greeks
