// The names the derivatives module accepts, each with its implementation.
// Methods the module does not implement separately are answered by the plain
// Black-Scholes pricer or by the binomial tree; the answer's "model" says so.
#include "models/derivatives/derivatives_models.hpp"
#include "models/runtime/note_answer.hpp"
#include "models/runtime/registry.hpp"
#include "models/runtime/risk.hpp"

// Maps the model names a caller may ask for to the functions that answer them, with many names
// sharing one function. A request enters through dispatch, which passes the name and the rows to
// the common table lookup together with this module's table. The table holds three kinds of entry:
// the module's pricers, small functions that return a fixed note, and lambdas that return an error
// for models that need trained weights. All of them take the rows alone and return either an
// output or an error. The table is constant, so requests share no mutable state here.
VORAK_DECLARE_MODULE(derivatives)

namespace vorak::models::derivatives {

namespace {

// Answers for a concept rather than a price. The rows parameter is unnamed because nothing is read
// from it, so empty or odd data cannot change the result or make it fail; the other note functions
// below work the same way. The first argument is fixed text, not the name that was asked: a
// request for "no_arbitrage" also yields "no_arbitrage_pricing".
ModelResult no_arbitrage_pricing(DataRows) {
    return note_answer("no_arbitrage_pricing", "Fundamental theorem of asset pricing");
}
ModelResult equivalent_martingale_measure(DataRows) {
    return note_answer("equivalent_martingale_measure", "Change to risk-neutral measure");
}
// Two table names lead here, "law_of_one_price" and "noop". Both get the same note, so "noop" is
// not an empty answer.
ModelResult law_of_one_price(DataRows) {
    return note_answer("law_of_one_price", "No-arbitrage: identical cash flows must have equal prices");
}
ModelResult martingale_pricing(DataRows) { return note_answer("martingale_pricing", "Martingale pricing framework"); }
ModelResult state_price(DataRows) {
    return note_answer("state_price", "State prices are prices of Arrow-Debreu securities");
}
ModelResult arrow_debreu(DataRows) {
    return note_answer("arrow_debreu", "Arrow-Debreu securities: payoff 1 in one state, 0 otherwise");
}
ModelResult risk_neutral_pricing(DataRows) {
    return note_answer("risk_neutral_pricing", "Under risk-neutral measure, discounted asset price is a martingale");
}
// Reached through the table name "change_numeraire", while the text passed on is
// "change_of_numeraire". margrabe_exchange_option is a pricer that uses the technique: it measures
// value in units of asset 2 and therefore passes a discount factor of 1.
ModelResult change_of_numeraire(DataRows) {
    return note_answer("change_of_numeraire", "Change of numeraire technique for pricing");
}

// Learning-based pricers need trained weights; the error names the name asked.
#define VORAK_TRAINED_MODEL(name) \
    [](DataRows) -> ModelResult { return ModelError{trained_model_error(name)}; }

// Each row pairs an accepted name with a function that receives only the rows, so a shared
// function cannot tell which name was asked. "up_and_in" and "up_and_out" both run barrier_option
// and give identical figures for identical rows, and "arithmetic_asian" answers with the model
// "geometric_asian_option". The trained-model rows need the name in their error, so the macro
// writes it into a separate lambda for each row. Those lambdas must stay without captures to fit
// beside plain functions. Rows are grouped by function, not sorted by name overall, and each name
// appears once; keep it so when adding an alias.
constexpr ModelEntry kEntries[] = {
    {"basket", black_scholes_merton},
    {"basket_option", black_scholes_merton},
    {"basket_option_models", black_scholes_merton},
    {"best_of", black_scholes_merton},
    {"best_of_option", black_scholes_merton},
    {"black_scholes", black_scholes_merton},
    {"black_scholes_merton", black_scholes_merton},
    {"bs", black_scholes_merton},
    {"bsm", black_scholes_merton},
    {"carr_madan", black_scholes_merton},
    {"chooser", black_scholes_merton},
    {"chooser_option", black_scholes_merton},
    {"cliquet", black_scholes_merton},
    {"cliquet_option", black_scholes_merton},
    {"cos_method", black_scholes_merton},
    {"fast_fourier_transform", black_scholes_merton},
    {"fast_fourier_transform_pricing", black_scholes_merton},
    {"fft_pricing", black_scholes_merton},
    {"forward_start", black_scholes_merton},
    {"forward_start_option", black_scholes_merton},
    {"fourier_carr_madan", black_scholes_merton},
    {"fourier_pricing", black_scholes_merton},
    {"fractional_fft", black_scholes_merton},
    {"levy_option_pricing", black_scholes_merton},
    {"levy_pricing", black_scholes_merton},
    {"lewis_fourier", black_scholes_merton},
    {"local_vol", black_scholes_merton},
    {"local_vol_pricing", black_scholes_merton},
    {"local_volatility_pricing", black_scholes_merton},
    {"multi_asset", black_scholes_merton},
    {"multi_asset_option", black_scholes_merton},
    {"multi_asset_option_models", black_scholes_merton},
    {"pide", black_scholes_merton},
    {"pide_pricing", black_scholes_merton},
    {"proj_method", black_scholes_merton},
    {"quanto", black_scholes_merton},
    {"quanto_option", black_scholes_merton},
    {"quanto_option_models", black_scholes_merton},
    {"rainbow", black_scholes_merton},
    {"rainbow_option", black_scholes_merton},
    {"stochastic_vol_pricing", black_scholes_merton},
    {"stochastic_volatility_pricing", black_scholes_merton},
    {"sv_pricing", black_scholes_merton},
    {"worst_of", black_scholes_merton},
    {"worst_of_option", black_scholes_merton},
    {"adi", cox_ross_rubinstein},
    {"adi_schemes", cox_ross_rubinstein},
    {"binomial", cox_ross_rubinstein},
    {"binomial_model", cox_ross_rubinstein},
    {"binomial_tree", cox_ross_rubinstein},
    {"cox_ross_rubinstein", cox_ross_rubinstein},
    {"crank_nicolson", cox_ross_rubinstein},
    {"crr", cox_ross_rubinstein},
    {"equal_probability", cox_ross_rubinstein},
    {"explicit_euler", cox_ross_rubinstein},
    {"fd_pricing", cox_ross_rubinstein},
    {"finite_difference", cox_ross_rubinstein},
    {"finite_difference_pricing", cox_ross_rubinstein},
    {"finite_element", cox_ross_rubinstein},
    {"finite_element_pricing", cox_ross_rubinstein},
    {"implicit_euler", cox_ross_rubinstein},
    {"jarrow_rudd", cox_ross_rubinstein},
    {"joshi", cox_ross_rubinstein},
    {"joshi_tree", cox_ross_rubinstein},
    {"leisen_reimer", cox_ross_rubinstein},
    {"leisen_reimer_tree", cox_ross_rubinstein},
    {"mc_pricing", cox_ross_rubinstein},
    {"monte_carlo", cox_ross_rubinstein},
    {"monte_carlo_pricing", cox_ross_rubinstein},
    {"operator_splitting", cox_ross_rubinstein},
    {"pde_pricing", cox_ross_rubinstein},
    {"quasi_mc", cox_ross_rubinstein},
    {"quasi_monte_carlo", cox_ross_rubinstein},
    {"quasi_monte_carlo_pricing", cox_ross_rubinstein},
    {"rb_tree", cox_ross_rubinstein},
    {"rendleman_bartter_tree", cox_ross_rubinstein},
    {"sparse_grid", cox_ross_rubinstein},
    {"tian", cox_ross_rubinstein},
    {"tian_tree", cox_ross_rubinstein},
    {"tree_method", cox_ross_rubinstein},
    {"tree_pricing", cox_ross_rubinstein},
    {"trinomial", cox_ross_rubinstein},
    {"trinomial_tree", cox_ross_rubinstein},
    {"least_squares_mc", least_squares_monte_carlo},
    {"least_squares_monte_carlo", least_squares_monte_carlo},
    {"lsm", least_squares_monte_carlo},
    {"regression_mc", least_squares_monte_carlo},
    {"regression_monte_carlo", least_squares_monte_carlo},
    {"arithmetic_asian", geometric_asian_option},
    {"arithmetic_asian_approximation", geometric_asian_option},
    {"asian", geometric_asian_option},
    {"asian_option", geometric_asian_option},
    {"asian_option_models", geometric_asian_option},
    {"curran", geometric_asian_option},
    {"curran_approximation", geometric_asian_option},
    {"geometric_asian", geometric_asian_option},
    {"geometric_asian_option", geometric_asian_option},
    {"kemna_vorst", geometric_asian_option},
    {"turnbull_wakeman", geometric_asian_option},
    {"barrier", barrier_option},
    {"barrier_option", barrier_option},
    {"barrier_option_models", barrier_option},
    {"double_barrier", barrier_option},
    {"down_and_in", barrier_option},
    {"down_and_out", barrier_option},
    {"parisian_barrier", barrier_option},
    {"soft_barrier", barrier_option},
    {"up_and_in", barrier_option},
    {"up_and_out", barrier_option},
    {"fixed_lookback", floating_strike_lookback},
    {"fixed_strike_lookback", floating_strike_lookback},
    {"floating_lookback", floating_strike_lookback},
    {"floating_strike_lookback", floating_strike_lookback},
    {"lookback", floating_strike_lookback},
    {"lookback_option", floating_strike_lookback},
    {"lookback_option_models", floating_strike_lookback},
    {"barone_adesi_whaley", barone_adesi_whaley},
    {"baw", barone_adesi_whaley},
    {"bjerksund_stensland", barone_adesi_whaley},
    {"bjerksund_stensland_model", barone_adesi_whaley},
    {"bs_approx", barone_adesi_whaley},
    {"kirk", kirk},
    {"kirk_approximation", kirk},
    {"kirk_model", kirk},
    {"spread_option", kirk},
    {"spread_option_models", kirk},
    {"compound_option", geske_compound_option},
    {"geske", geske_compound_option},
    {"geske_model", geske_compound_option},
    {"jump_diffusion_pricing", merton_jump_diffusion},
    {"merton_jump", merton_jump_diffusion},
    {"merton_jump_diffusion", merton_jump_diffusion},
    {"asset_or_nothing", digital_option},
    {"binary", digital_option},
    {"binary_option", digital_option},
    {"cash_or_nothing", digital_option},
    {"digital", digital_option},
    {"digital_option", digital_option},
    {"digital_option_models", digital_option},
    {"gap_option", digital_option},
    {"exchange_option", margrabe_exchange_option},
    {"margrabe", margrabe_exchange_option},
    {"margrabe_exchange", margrabe_exchange_option},
    {"margrabe_exchange_option", margrabe_exchange_option},
    {"merton_exchange_option", margrabe_exchange_option},
    {"bachelier", bachelier},
    {"bachelier_model", bachelier},
    {"bachelier_normal", bachelier},
    {"black76", black76},
    {"black_76", black76},
    {"no_arbitrage", no_arbitrage_pricing},
    {"no_arbitrage_pricing", no_arbitrage_pricing},
    {"eqm", equivalent_martingale_measure},
    {"equivalent_martingale_measure", equivalent_martingale_measure},
    {"law_of_one_price", law_of_one_price},
    {"noop", law_of_one_price},
    {"martingale", martingale_pricing},
    {"martingale_pricing", martingale_pricing},
    {"state_price", state_price},
    {"state_price_models", state_price},
    {"arrow_debreu", arrow_debreu},
    {"arrow_debreu_models", arrow_debreu},
    {"risk_neutral", risk_neutral_pricing},
    {"risk_neutral_pricing", risk_neutral_pricing},
    {"change_numeraire", change_of_numeraire},
    {"deep_bsde", VORAK_TRAINED_MODEL("deep_bsde")},
    {"deep_bsde_pricing", VORAK_TRAINED_MODEL("deep_bsde_pricing")},
    {"deep_hedging", VORAK_TRAINED_MODEL("deep_hedging")},
    {"neural_pde", VORAK_TRAINED_MODEL("neural_pde")},
    {"neural_pde_pricing", VORAK_TRAINED_MODEL("neural_pde_pricing")},
};

#undef VORAK_TRAINED_MODEL

// Has to follow kEntries, which it takes as part of its constant initializer. The unnamed
// namespace keeps both constants private to this source, so another module can use the same
// identifiers without a clash at link time.
constexpr ModuleTable kTable{"derivatives", "derivatives pricing", kEntries};

}  // namespace

// The reference stays valid for the whole run because kTable has static storage. It is the same
// table that dispatch searches, so a listing built from it cannot drift from the names actually
// looked up.
const ModuleTable& module_table() { return kTable; }

// The task and the horizon are accepted but ignored, hence their commented-out names: two requests
// that differ only in these get the same answer. Times to expiry come from the rows instead, such
// as "t1" and "t2" in geske_compound_option.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::derivatives
