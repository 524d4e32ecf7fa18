// A sentiment score from the price trend: the mean simple return of the
// closes, bucketed into 0.2 / 0.5 / 0.8. No text is read.
#include <cstddef>
#include <span>

#include "models/nlp/nlp_models.hpp"
#include "models/runtime/readers.hpp"
#include "models/runtime/statistics.hpp"

namespace vorak::models::nlp {

namespace {

// Unlike simple_returns this never fails: a step after a close that is not
// positive counts as flat, since a score must come out of any series.
Series sentiment_returns(std::span<const double> closes) {
    Series out;
    for (std::size_t i = 1; i < closes.size(); ++i) {
        out.push_back(closes[i - 1] > 0.0 ? closes[i] / closes[i - 1] - 1.0 : 0.0);
    }
    return out;
}

}  // namespace

ModelResult sentiment_analysis(DataRows rows) {
    // No closes or a single one give no return and a mean of 0.
    const double trend = mean(sentiment_returns(collect_numeric_field(rows, "close")));
    const double score = trend > 0.01 ? 0.8 : trend > -0.01 ? 0.5 : 0.2;
    return ModelOutput{{"model", "sentiment_analysis"},
                       {"note", "Price-based sentiment proxy. For text-based, supply text_data column."},
                       {"sentiment_score", score}};
}

}  // namespace vorak::models::nlp
