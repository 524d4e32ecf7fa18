// The names the nlp module accepts, each with its implementation.
#include "models/nlp/nlp_models.hpp"
#include "models/runtime/registry.hpp"

// Names in this module lead to one of two outcomes: a score computed from the rows by
// sentiment_analysis, or a refusal. dispatch passes the name and rows with kTable to
// dispatch_table, and module_table exposes that same table. The asked name has to travel along
// because the refusals quote it in their error text.
VORAK_DECLARE_MODULE(nlp)

namespace vorak::models::nlp {

namespace {

// Language models, extractors and classifiers need trained weights; the error names the name asked.
constexpr FixedAnswer kLanguageModel = trained_model();

// The second column holds three kinds of answer: a function of the rows, a function of the asked
// name and the rows, and the constant kLanguageModel. The sentiment aliases lose the asked name
// and report "sentiment_analysis", while asking for "bow" fails with a message that quotes "bow".
// Not every name containing "sentiment" is scored: "news_sentiment" and "earnings_call_sentiment"
// are refused for lack of alternative data. Names are specific to a module: "lda" is refused here
// for lack of a text corpus, but the operational_risk table maps the same name to a model.
constexpr ModelEntry kEntries[] = {
    {"sentiment", sentiment_analysis},
    {"sentiment_analysis", sentiment_analysis},
    {"aspect_sentiment", sentiment_analysis},
    {"aspect_based_sentiment", sentiment_analysis},
    {"aspect_based_sentiment_models", sentiment_analysis},
    {"lda", requires_text_corpus},
    {"topic_models", requires_text_corpus},
    {"dynamic_topic", requires_text_corpus},
    {"dynamic_topic_models", requires_text_corpus},
    {"nmf_topic", requires_text_corpus},
    {"nmf_topic_model", requires_text_corpus},
    {"structural_topic", requires_text_corpus},
    {"structural_topic_models", requires_text_corpus},
    {"bag_of_words", requires_text_data},
    {"bow", requires_text_data},
    {"tf_idf", requires_text_data},
    {"tfidf", requires_text_data},
    {"word2vec", requires_text_data},
    {"doc2vec", requires_text_data},
    {"fasttext", requires_text_data},
    {"fast_text", requires_text_data},
    {"glove", requires_text_data},
    {"alt_data", requires_alternative_data},
    {"alternative_data", requires_alternative_data},
    {"alternative_data_models", requires_alternative_data},
    {"cc_transaction", requires_alternative_data},
    {"credit_card_transaction", requires_alternative_data},
    {"credit_card_transaction_models", requires_alternative_data},
    {"earnings_call", requires_alternative_data},
    {"earnings_call_sentiment", requires_alternative_data},
    {"earnings_call_sentiment_models", requires_alternative_data},
    {"geolocation", requires_alternative_data},
    {"geolocation_models", requires_alternative_data},
    {"news_sentiment", requires_alternative_data},
    {"news_sentiment_models", requires_alternative_data},
    {"satellite_data", requires_alternative_data},
    {"satellite_data_models", requires_alternative_data},
    {"sec_filing", requires_alternative_data},
    {"sec_filing_models", requires_alternative_data},
    {"web_traffic", requires_alternative_data},
    {"web_traffic_models", requires_alternative_data},
    {"event_extraction", kLanguageModel},
    {"event_extraction_models", kLanguageModel},
    {"financial_knowledge_graphs", kLanguageModel},
    {"financial_transformer", kLanguageModel},
    {"financial_transformers", kLanguageModel},
    {"financial_transformers_models", kLanguageModel},
    {"finbert", kLanguageModel},
    {"graph_based_nlp", kLanguageModel},
    {"graph_based_nlp_models", kLanguageModel},
    {"graph_nlp", kLanguageModel},
    {"knowledge_graph", kLanguageModel},
    {"large_language_models", kLanguageModel},
    {"llm", kLanguageModel},
    {"named_entity_recognition", kLanguageModel},
    {"named_entity_recognition_models", kLanguageModel},
    {"ner", kLanguageModel},
    {"rag", kLanguageModel},
    {"relation_extraction", kLanguageModel},
    {"relation_extraction_models", kLanguageModel},
    {"retrieval_augmented_generation", kLanguageModel},
    {"retrieval_augmented_generation_models", kLanguageModel},
    {"text_classification", kLanguageModel},
    {"zero_shot", kLanguageModel},
    {"zero_shot_classification", kLanguageModel},
    {"zero_shot_classification_models", kLanguageModel},
};

// The table refers to kEntries, so a name becomes part of the module by getting a row above;
// nothing else in this namespace lists names.
constexpr ModuleTable kTable{"nlp", "NLP/alternative data", kEntries};

}  // namespace

// Returns a reference to a constant with static storage, so callers may keep it for the life of
// the program.
const ModuleTable& module_table() { return kTable; }

// Task and horizon are ignored. Rows matter just for the sentiment names, since the three text and
// data refusals leave theirs unread.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::nlp
