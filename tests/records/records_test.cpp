// Each request record's own rules (defaults, optional texts, array-form
// lengths, the Task forms) and the response's member order.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "records/account.hpp"
#include "records/billing.hpp"
#include "records/prediction.hpp"

namespace vorak::records {
namespace {

using json::ErrorCategory;
using json::read_json_body;
using json::read_json_text;

template <class R>
std::string body_fault(const std::string& body) {
    // Reads in body mode and returns the full fault text, with member path and position. An
    // unexpected success is recorded without stopping, because a fatal assertion cannot be used in
    // a function that returns a value, and yields an empty string, so error() is not called on a
    // good result.
    const auto result = read_json_body<R>(body);
    EXPECT_FALSE(result.ok()) << body;
    return result.ok() ? std::string() : result.error().text();
}

TEST(PredictionRequest, AbsentModelAndHorizonTakeTheirDefaults) {
    const auto result = parse_prediction_request(R"({"symbol":"BTC","data":[],"task":"signal"})");
    ASSERT_TRUE(result.ok()) << result.error().text();
    const auto& request = result.value();
    EXPECT_EQ(request.task, Task::signal);
    EXPECT_EQ(request.model, "multitask");
    EXPECT_EQ(request.symbol, "BTC");
    EXPECT_TRUE(request.data.empty());
    EXPECT_EQ(request.horizon, 1u);

    const auto given = parse_prediction_request(
        R"({"task":"text","model":" GARCH ","symbol":"","data":[{"b":1,"a":2},{}],"horizon":0})");
    ASSERT_TRUE(given.ok()) << given.error().text();
    // Neither the spaces nor the capitals are normalised while reading.
    EXPECT_EQ(given.value().model, " GARCH ");  // stored as written
    // A written 0 is kept; the default of 1 stands in only for an absent horizon.
    EXPECT_EQ(given.value().horizon, 0u);
    EXPECT_EQ(given.value().data.size(), 2u);
    // The row was written with "b" first, but nlohmann::json keeps object keys sorted, so
    // iteration starts at "a".
    EXPECT_EQ(given.value().data[0].begin().key(), "a");
}

TEST(PredictionRequest, RequiredMembersInDeclarationOrder) {
    // Both task and symbol are absent here, and the earlier declared one is reported. The position
    // is that of the closing brace, column 11, since only there is it certain that no further
    // member follows.
    EXPECT_EQ(parse_prediction_request(R"({"data":[]})").error().text(), "missing field `task` at line 1 column 11");
    EXPECT_EQ(parse_prediction_request(R"({"task":"text","data":[]})").error().message, "missing field `symbol`");
    EXPECT_EQ(parse_prediction_request(R"({"task":"text","symbol":"X"})").error().message, "missing field `data`");
}

// The upper bound is 2^32 - 1 = 4294967295: that value is read whole, and one more is refused
// rather than wrapped to 0. A number written with a fraction is refused even when it is integral,
// as 2.0 is.
TEST(PredictionRequest, HorizonIsAnUnsigned32BitInteger) {
    const auto with = [](const char* horizon) {
        return parse_prediction_request(std::string(R"({"task":"text","symbol":"X","data":[],"horizon":)") + horizon +
                                        "}");
    };
    EXPECT_EQ(with("4294967295").value().horizon, 4294967295u);
    EXPECT_EQ(with("-1").error().message, "invalid value: integer `-1`, expected u32");
    EXPECT_EQ(with("4294967296").error().message, "invalid value: integer `4294967296`, expected u32");
    EXPECT_EQ(with("2.0").error().message, "invalid type: floating point `2.0`, expected u32");
}

// In array form the position decides the member, and defaults still fill in for missing model and
// horizon. The length in a fault is the zero-based index of the first required element that is
// missing, not always the number sent: three elements stop at data, index 3, while one element
// stops at symbol, index 2.
TEST(PredictionRequest, ArrayFormLengths) {
    const auto four = parse_prediction_request(R"(["portfolio","m","S",[{"x":1}]])");
    ASSERT_TRUE(four.ok()) << four.error().text();
    EXPECT_EQ(four.value().task, Task::portfolio);
    EXPECT_EQ(four.value().model, "m");
    EXPECT_EQ(four.value().horizon, 1u);
    EXPECT_EQ(parse_prediction_request(R"(["forecast","m","S"])").error().text(),
              "invalid length 3, expected struct PredictionRequest with 5 elements at line 1 column 20");
    // The model takes its default, then the symbol is missing.
    EXPECT_EQ(parse_prediction_request(R"(["forecast"])").error().message,
              "invalid length 2, expected struct PredictionRequest with 5 elements");
    // Five elements fill the record, with 3 as the horizon, so the sixth is surplus text. That
    // makes it a syntax fault, unlike a short array, which gets the invalid length message.
    const auto six = parse_prediction_request(R"(["forecast","m","S",[],3,4])");
    ASSERT_FALSE(six.ok());
    EXPECT_EQ(six.error().message, "trailing characters");
    EXPECT_EQ(six.error().category, ErrorCategory::syntax);
}

// The two entry points differ on purpose: parse_prediction_request demands that nothing but
// whitespace follows the value, and fails at the second opening brace, column 40. read_json_body
// stops after the first complete value and accepts the same text.
TEST(PredictionRequest, TrailingTextFailsOnTheConsoleOnly) {
    const std::string text = R"({"task":"text","symbol":"X","data":[]} {})";
    EXPECT_EQ(parse_prediction_request(text).error().text(), "trailing characters at line 1 column 40");
    EXPECT_TRUE(read_json_body<PredictionRequest>(text).ok());
}

TEST(Task, StringAndObjectForms) {
    // A task is either a plain string or an object with the variant as its single key and null as
    // its value. Whitespace inside the object makes no difference.
    const std::pair<const char*, Task> accepted[] = {
        {R"("forecast")", Task::forecast},       {R"("signal")", Task::signal},
        {R"("portfolio")", Task::portfolio},     {R"("text")", Task::text},
        {R"({"forecast":null})", Task::forecast}, {R"({ "text" : null })", Task::text},
    };
    for (const auto& [task, expected] : accepted) {
        SCOPED_TRACE(task);
        const auto result =
            parse_prediction_request(std::string(R"({"symbol":"X","data":[],"task":)") + task + "}");
        ASSERT_TRUE(result.ok()) << result.error().text();
        EXPECT_EQ(result.value().task, expected);
    }
    EXPECT_EQ(task_text(Task::forecast), "forecast");
    EXPECT_EQ(task_text(Task::signal), "signal");
    EXPECT_EQ(task_text(Task::portfolio), "portfolio");
    EXPECT_EQ(task_text(Task::text), "text");
}

// A task that starts with neither a quote nor a brace is a syntax fault, even if it is valid JSON
// such as null or 5. An unknown variant or a non-null value inside the object is a data fault. The
// path grows to task.forecast only when the fault lies in the variant's value.
TEST(Task, FaultsOfEachForm) {
    struct Case {
        const char* task;
        ErrorCategory category;
        const char* text;  // body mode, the request's task first
    };
    const Case cases[] = {
        {R"("Forecast")", ErrorCategory::data,
         "task: unknown variant `Forecast`, expected one of `forecast`, `signal`, `portfolio`, `text` at line 1 column 18"},
        {R"("FORECAST")", ErrorCategory::data,
         "task: unknown variant `FORECAST`, expected one of `forecast`, `signal`, `portfolio`, `text` at line 1 column 18"},
        {"5", ErrorCategory::syntax, "task: expected value at line 1 column 9"},
        {"null", ErrorCategory::syntax, "task: expected value at line 1 column 9"},
        {"[\"forecast\"]", ErrorCategory::syntax, "task: expected value at line 1 column 9"},
        {R"({"forecast":1})", ErrorCategory::data,
         "task.forecast: invalid type: integer `1`, expected unit at line 1 column 21"},
        {R"({"forecast":"x"})", ErrorCategory::data,
         "task.forecast: invalid type: string \"x\", expected unit at line 1 column 23"},
        {R"({"fore":null})", ErrorCategory::data,
         "task: unknown variant `fore`, expected one of `forecast`, `signal`, `portfolio`, `text` at line 1 column 15"},
        {"{}", ErrorCategory::syntax, "task: expected value at line 1 column 10"},
        {R"({1:null})", ErrorCategory::syntax, "task: key must be a string at line 1 column 10"},
        {R"({"forecast" null})", ErrorCategory::syntax, "task: expected `:` at line 1 column 21"},
        {R"({"forecast":null,"signal":null})", ErrorCategory::syntax, "task: expected value at line 1 column 24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        // Putting the task first fixes the columns: the text before it is 8 characters long, so
        // each task starts at column 9. "Forecast" with its quotes takes 10 characters, hence the
        // fault at column 18.
        const auto result = read_json_body<PredictionRequest>(std::string(R"({"task":)") + c.task +
                                                              R"(,"symbol":"X","data":[]})");
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().text(), c.text);
        EXPECT_EQ(result.error().category, c.category);
    }
    // Bodies cut off inside the object form, each one token longer than the last. The column
    // equals the length of the text. Only the cut right after the colon names task.forecast,
    // because only there is the variant's value being awaited.
    const std::pair<const char*, const char*> ends[] = {
        {R"({"task":{)", "task: EOF while parsing an object at line 1 column 9"},
        {R"({"task":{"forecast")", "task: EOF while parsing an object at line 1 column 19"},
        {R"({"task":{"forecast":)", "task.forecast: EOF while parsing a value at line 1 column 20"},
        {R"({"task":{"forecast":null)", "task: EOF while parsing an object at line 1 column 24"},
    };
    for (const auto& [text, fault] : ends) {
        EXPECT_EQ(body_fault<PredictionRequest>(text), fault);
    }
}

TEST(PredictionResponse, WrittenCompactInDeclarationOrder) {
    PredictionResponse response{served_model_name(),
                                "GARCH",
                                "forecast",
                                std::string("a\"b\\c\td") + '\x01' + "\xc3\xa9",
                                nlohmann::json{{"z", 1}, {"a", 0.5}, {"task", "forecast"}},
                                1,
                                "pro"};
    // Declaration order holds for the response's own members only. The output object is written
    // with sorted keys, so z, a, task comes out as a, task, z. The requested name keeps its
    // spelling next to the served model's name.
    EXPECT_EQ(write_prediction_response(response),
              "{\"model\":\"vorak-multitask\",\"requested_model\":\"GARCH\",\"task\":\"forecast\","
              "\"symbol\":\"a\\\"b\\\\c\\td\\u0001\xc3\xa9\",\"output\":{\"a\":0.5,\"task\":\"forecast\",\"z\":1},"
              "\"rows_received\":1,\"tier\":\"pro\"}");
}

TEST(RegisterRequest, BothMembersRequired) {
    EXPECT_EQ(body_fault<RegisterRequest>(R"({"email":"a@b"})"), "missing field `name` at line 1 column 15");
    EXPECT_EQ(body_fault<RegisterRequest>(R"({"name":"n"})"), "missing field `email` at line 1 column 12");
    // A null does not count as absent: it is reported as a wrong type, with the member's path and
    // the column where null ends.
    EXPECT_EQ(body_fault<RegisterRequest>(R"({"email":"a@b","name":null})"),
              "name: invalid type: null, expected a string at line 1 column 26");
    // An unknown member is skipped whatever its value, and texts are stored untrimmed. An empty
    // name satisfies the requirement, so a rule on blank texts has to be applied after reading.
    const auto ok = read_json_body<RegisterRequest>(R"({"email":"  a@b ","name":"","extra":{"x":[1]}})");
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.value().email, "  a@b ");
    EXPECT_EQ(ok.value().name, "");
    EXPECT_EQ(body_fault<RegisterRequest>(R"(["a@b"])"),
              "invalid length 1, expected struct RegisterRequest with 2 elements at line 1 column 7");
}

TEST(CreateKeyRequest, OneRequiredLabel) {
    EXPECT_EQ(body_fault<CreateKeyRequest>("{}"), "missing field `label` at line 1 column 2");
    EXPECT_EQ(body_fault<CreateKeyRequest>("[]"),
              "invalid length 0, expected struct CreateKeyRequest with 1 element at line 1 column 2");
    // The repeat is caught as soon as the second key has been read, at its closing quote in column
    // 20, before its value is looked at.
    EXPECT_EQ(body_fault<CreateKeyRequest>(R"({"label":"a","label":"b"})"),
              "duplicate field `label` at line 1 column 20");
    EXPECT_EQ(body_fault<CreateKeyRequest>("5"),
              "invalid type: integer `5`, expected struct CreateKeyRequest at line 1 column 1");
    const auto array = read_json_body<CreateKeyRequest>(R"(["laptop"])");
    ASSERT_TRUE(array.ok());
    EXPECT_EQ(array.value().label, "laptop");
}

// An absent address and an explicit null both read as no value, while a value of another type is
// still a fault. The object form may leave the addresses out; the array form has to hold their
// places with null.
TEST(CheckoutRequest, AddressesAreOptionalTexts) {
    const auto only_tier = read_json_body<CheckoutRequest>(R"({"tier":"pro"})");
    ASSERT_TRUE(only_tier.ok());
    EXPECT_EQ(only_tier.value().tier, "pro");
    EXPECT_FALSE(only_tier.value().success_url.has_value());
    EXPECT_FALSE(only_tier.value().cancel_url.has_value());

    const auto given = read_json_body<CheckoutRequest>(R"({"tier":"x","success_url":null,"cancel_url":"https://c"})");
    ASSERT_TRUE(given.ok());
    EXPECT_FALSE(given.value().success_url.has_value());
    EXPECT_EQ(given.value().cancel_url, "https://c");

    EXPECT_EQ(body_fault<CheckoutRequest>(R"({"tier":"pro","success_url":5})"),
              "success_url: invalid type: integer `5`, expected a string at line 1 column 29");
    EXPECT_EQ(body_fault<CheckoutRequest>(R"({"success_url":"s"})"), "missing field `tier` at line 1 column 19");
    // The array form needs every element, the optional ones included.
    EXPECT_EQ(body_fault<CheckoutRequest>(R"(["pro"])"),
              "invalid length 1, expected struct CheckoutRequest with 3 elements at line 1 column 7");
    const auto array = read_json_body<CheckoutRequest>(R"(["pro",null,"c"])");
    ASSERT_TRUE(array.ok());
    EXPECT_FALSE(array.value().success_url.has_value());
    EXPECT_EQ(array.value().cancel_url, "c");
}

// The member data must be present but may hold anything, so null is a valid value here and only
// leaving the member out is a fault.
TEST(WebhookEvent, DataIsAnyValue) {
    const auto null_data = read_json_body<WebhookEvent>(R"({"event_type":"invoice.paid","data":null})");
    ASSERT_TRUE(null_data.ok());
    EXPECT_TRUE(null_data.value().data.is_null());

    const auto object = read_json_body<WebhookEvent>(
        R"({"data":{"object":{"customer":"cus_1","b":1,"b":2}},"event_type":"checkout.session.completed"})");
    ASSERT_TRUE(object.ok());
    EXPECT_EQ(object.value().data["object"]["customer"], "cus_1");
    // Inside free-form data a repeated key is no fault and the last value wins, in contrast to the
    // record's own members, where CreateKeyRequest refuses a duplicate.
    EXPECT_EQ(object.value().data["object"]["b"], 2);

    EXPECT_EQ(body_fault<WebhookEvent>(R"({"event_type":"x"})"), "missing field `data` at line 1 column 18");
    // The unknown member type is skipped and not taken for event_type, so the fault appears at the
    // closing brace, column 33.
    EXPECT_EQ(body_fault<WebhookEvent>(R"({"type":"invoice.paid","data":{}})"),
              "missing field `event_type` at line 1 column 33");
    // Faults deep inside data carry the whole path, with array indexes counted from zero. The
    // broken literal is reported at column 51, the bracket that stands where the final e of true
    // was expected.
    EXPECT_EQ(body_fault<WebhookEvent>(R"({"event_type":"x","data":{"object":{"lines":[1,tru]}}})"),
              "data.object.lines[1]: expected ident at line 1 column 51");
}

}  // namespace
}  // namespace vorak::records
