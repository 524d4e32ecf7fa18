// A credit score mapped through fixed bands to a default probability and a
// letter grade. The two scales cut at different scores (six bands together);
// the grades skip "E". The score is used as given, neither rounded nor clamped.
#include "models/credit_underwriting/credit_underwriting_models.hpp"
#include "models/runtime/readers.hpp"

namespace vorak::models::credit_underwriting {

namespace {

// Bands are tested from the top with strict comparisons: a score on a cut-off
// falls into the lower band.
double banded_pd(double score) {
    if (score > 800.0) return 0.01;
    if (score > 700.0) return 0.03;
    if (score > 600.0) return 0.08;
    return 0.15;
}

const char* banded_grade(double score) {
    if (score > 750.0) return "A";
    if (score > 700.0) return "B";
    if (score > 650.0) return "C";
    if (score > 600.0) return "D";
    return "F";
}

}  // namespace

ModelResult credit_scoring(DataRows rows) {
    const double score = param_f64(rows, "credit_score", 650.0);
    return ModelOutput{{"model", "credit_scoring"},
                       {"score", num(score)},
                       {"pd", num(banded_pd(score))},
                       {"grade", banded_grade(score)}};
}

}  // namespace vorak::models::credit_underwriting
