// The fixed answers and the three entry forms of a table: a model function, a
// function that receives the name as asked, and a fixed answer.
#include <gtest/gtest.h>

#include "common/json_printer.hpp"
#include "models/runtime/run_model.hpp"

namespace vorak::models {
namespace {

// The part of the trained-model error that follows the quoted name; the tests below put the
// expected name in front.
const char kTrainedText[] =
    "requires a trained model (weights/checkpoint). No trained weights file has been loaded. Train the model and "
    "supply weights via the model registry before calling this endpoint.";

// Compares whole messages, so a change of wording in either error function has to be repeated
// here.
TEST(FixedAnswers, ErrorTexts) {
    EXPECT_EQ(missing_inputs_error("real_options_valuation", "project cash flows, volatility, and option parameters")
                  .message,
              "model 'real_options_valuation' requires project cash flows, volatility, and option parameters. "
              "Supply them via additional fields in the data payload, or load pre-trained weights. Without them, "
              "this model cannot produce a deterministic result.");
    // Braces in the inserted texts are taken as they stand.
    EXPECT_EQ(trained_model_error("m{}").message, std::string("model 'm{}' ") + kTrainedText);
}

// Returns both arguments, so a test can see which spelling of the name and how many rows arrived.
ModelResult echo_name(std::string_view asked, DataRows rows) {
    return ModelOutput{{"model", asked}, {"rows", rows.size()}};
}
ModelResult plain(DataRows) { return ModelOutput{{"model", "plain"}}; }

// Without a name of its own, this answer carries the name that was asked for.
constexpr FixedAnswer kAsAsked = trained_model();
// With a name given, that one is reported: asking for "short" yields an error about 'long_form'.
constexpr FixedAnswer kLongForm = trained_model("long_form");
constexpr FixedAnswer kPaths = missing_inputs("simulated paths");
constexpr FixedAnswer kNote = note("principle", "A fixed note");
// The empty first argument stands for the name asked, unlike "principle" above, which is fixed.
constexpr FixedAnswer kNoteAsAsked = note({}, "Noted");
// The text is passed on whole: the 'x' in it stays, though the entry is called "columns".
constexpr FixedAnswer kColumns = fixed_error("model 'x' requires additional data columns: y");

// Functions with and without the name parameter and FixedAnswer constants all convert to
// ModelEntry, so one table can mix them. echo_name serves two entries to show that the name comes
// from the request.
constexpr ModelEntry kEntries[] = {
    {"plain", plain},         {"echo_a", echo_name},   {"echo_b", echo_name}, {"trained_a", kAsAsked},
    {"short", kLongForm},     {"paths_a", kPaths},     {"law", kNote},        {"noted_a", kNoteAsAsked},
    {"columns", kColumns},
};
constexpr ModuleTable kTable{"forms", "entry forms", kEntries};
constexpr const ModuleTable* kChain[] = {&kTable};

TEST(EntryForms, EachFormAnswersThroughTheChain) {
    const std::vector<DataRow> rows{DataRow::object(), DataRow::object()};
    // The lookup argument is left at its default here.
    auto answer = [&](const char* name) { return run_model_on(kChain, name, "forecast", rows); };
    EXPECT_EQ(answer("plain").value()["model"], "plain");
    // The name as asked is the lower-cased name the table matched.
    EXPECT_EQ(*answer("ECHO_B"), (ModelOutput{{"model", "echo_b"}, {"rows", 2}, {"task", "forecast"}}));
    EXPECT_EQ(answer("trained_a").error(), std::string("model 'trained_a' ") + kTrainedText);
    EXPECT_EQ(answer("short").error(), std::string("model 'long_form' ") + kTrainedText);
    EXPECT_EQ(answer("paths_a").error(), missing_inputs_error("paths_a", "simulated paths").message);
    EXPECT_EQ(*answer("law"), (ModelOutput{{"model", "principle"}, {"note", "A fixed note"}, {"task", "forecast"}}));
    EXPECT_EQ(answer("noted_a").value()["model"], "noted_a");
    EXPECT_EQ(answer("columns").error(), "model 'x' requires additional data columns: y");
    // Calls the table directly, without the chain, so the name is given in lower case as the table
    // stores it.
    EXPECT_EQ(dispatch_table(kTable, "echo_a", rows).value()["model"], "echo_a");
}

// answers_with_name tells callers whether to expect the requested name in the output or error.
TEST(EntryForms, SayWhetherTheyWriteTheNameAsked) {
    std::vector<std::string_view> named;
    for (const ModelEntry& entry : kEntries) {
        if (entry.answers_with_name()) named.push_back(entry.name());
    }
    // In table order. "plain" never receives the name, "short" and "law" carry a fixed one, and
    // "columns" is a fixed text, so these four are absent.
    EXPECT_EQ(named, (std::vector<std::string_view>{"echo_a", "echo_b", "trained_a", "paths_a", "noted_a"}));
}

}  // namespace
}  // namespace vorak::models
