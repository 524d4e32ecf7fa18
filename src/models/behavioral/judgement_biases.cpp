// Single-number readings of judgement and attention biases: calibration gap,
// the gambler's fallacy after a streak, anchoring, and attention ratios.
// Each reads first-row parameters only and never fails.
#include <cmath>
#include <cstdint>

#include "models/behavioral/behavioral_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::behavioral {

ModelResult overconfidence(DataRows rows) {
    const double confidence_level = param_f64(rows, "confidence_level", 0.9);
    const double actual_accuracy = param_f64(rows, "actual_accuracy", 0.6);
    // Negative for an underconfident investor; the error is its size.
    const double gap = confidence_level - actual_accuracy;
    return ModelOutput{{"actual_accuracy", num(actual_accuracy)},
                       {"calibration_error", num(std::abs(gap))},
                       {"model", "overconfidence"},
                       {"overconfidence_gap", num(gap)},
                       {"stated_confidence", num(confidence_level)}};
}

ModelResult representativeness(DataRows rows) {
    // The streak is an exponent, not a loop count: no cap is needed. Only a
    // non-negative integer is taken (3.0 or -3 give the default).
    const std::uint64_t streak_length = param_u64(rows, "streak_length", 5);
    const double base_probability = param_f64(rows, "base_probability", 0.5);
    const double belief = std::pow(base_probability, static_cast<double>(streak_length));
    return ModelOutput{{"actual_probability", num(base_probability)},
                       {"bias_magnitude", num(std::abs(belief - base_probability))},
                       {"gambler_fallacy_belief", num(belief)},
                       {"model", "representativeness"},
                       {"streak_length", streak_length}};
}

ModelResult anchoring(DataRows rows) {
    // The anchor is echoed only: the bias is measured against the true value.
    const double anchor = param_f64(rows, "anchor", 0.0);
    const double estimate = param_f64(rows, "estimate", 0.0);
    const double true_value = param_f64(rows, "true_value", 0.0);
    const double effect_pct = true_value != 0.0 ? std::abs((estimate - true_value) / true_value) * 100.0 : 0.0;
    return ModelOutput{{"anchor", num(anchor)},
                       {"anchor_bias", num(estimate - true_value)},
                       {"anchor_effect_pct", num(effect_pct)},
                       {"estimate", num(estimate)},
                       {"model", "anchoring"},
                       {"true_value", num(true_value)}};
}

ModelResult limited_attention(DataRows rows) {
    const double news_volume = param_f64(rows, "news_volume", 10.0);
    const double processing_capacity = param_f64(rows, "processing_capacity", 5.0);
    const double ratio = news_volume > 0.0 ? processing_capacity / news_volume : 1.0;
    // The share of news processed is at most 1; underreaction is judged on
    // the raw ratio, overload on the raw inputs.
    return ModelOutput{{"attention_ratio", num(ratio >= 1.0 ? 1.0 : ratio)},
                       {"model", "limited_attention"},
                       {"overload", processing_capacity < news_volume},
                       {"underreaction_expected", ratio < 0.5}};
}

ModelResult investor_attention(DataRows rows) {
    const double volume = param_f64(rows, "volume", 1000000.0);
    const double avg_volume = param_f64(rows, "avg_volume", 500000.0);
    // Abnormal volume as attention: uncapped, unlike the limited-attention ratio.
    const double ratio = avg_volume > 0.0 ? volume / avg_volume : 1.0;
    return ModelOutput{{"attention_ratio", num(ratio)},
                       {"high_attention", ratio > 2.0},
                       {"model", "investor_attention"}};
}

}  // namespace vorak::models::behavioral
