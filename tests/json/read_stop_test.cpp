// A reading stops when its caller's flag is set: at the next array element
// or object member, as ReadStopped (no fault, no path), whatever it reads
// into, and one whose flag stays clear reads as one without a flag.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/record.hpp"
#include "json/rows.hpp"

namespace stop_sample {

// Sets the flag it points at once its value is read, as an allocation the
// server's budget refuses sets it in the middle of a reading.
struct Tripwire {};
inline bool untouched = false;
inline bool* tripped = &untouched;

struct Upload {
    std::string name;
    Tripwire trip;
    vorak::json::Rows data;
};

}  // namespace stop_sample

namespace vorak::json {

template <>
struct ValueReader<stop_sample::Tripwire> {
    static void read(Reader& reader, stop_sample::Tripwire&) {
        reader.skip_value();
        *stop_sample::tripped = true;
    }
};

}  // namespace vorak::json

namespace stop_sample {

const vorak::json::RecordDescription<Upload>& describe_record(std::type_identity<Upload>) {
    static const vorak::json::RecordDescription<Upload> description{"Upload", {
        vorak::json::member("name", &Upload::name),
        vorak::json::member("trip", &Upload::trip, Tripwire{}),
        vorak::json::member("data", &Upload::data),
    }};
    return description;
}

}  // namespace stop_sample

namespace vorak::json {
namespace {

using stop_sample::Upload;

// A reading of one kind, with the stop flag given: answers whether it read.
using Reading = std::function<bool(const std::string& body, const bool* stop)>;

template <class T>
Reading reading_of() {
    return [](const std::string& body, const bool* stop) { return read_json_body<T>(body, stop).ok(); };
}

// The bytes taken when the reading stopped; none when it did not stop.
std::optional<std::size_t> stopped_at(const Reading& read, const std::string& body, const bool* stop) {
    try {
        read(body, stop);
    } catch (const ReadStopped& stopped) {
        return stopped.offset;
    }
    return std::nullopt;
}

TEST(ReadStop, ASetFlagStopsEveryKindOfReadingAtItsFirstElementOrMember) {
    struct Case {
        const char* label;
        Reading read;
        std::string body;
        std::size_t stops_at;
    };
    const std::string rows = R"([{"close":1},{"close":2.5,"open":2}])";
    const Case cases[] = {
        {"any value", reading_of<nlohmann::json>(), R"( {"a":[1,2]})", 2},
        {"built rows", reading_of<std::vector<nlohmann::json>>(), rows, 1},
        {"read-only rows", reading_of<Rows>(), rows, 1},
        {"texts", reading_of<std::vector<std::string>>(), R"(["a","b"])", 1},
        {"a record", reading_of<Upload>(), R"({"name":"x","data":)" + rows + "}", 1},
        {"a record in array form", reading_of<Upload>(), R"(["x",0,)" + rows + "]", 1},
    };
    const bool clear = false;
    const bool set = true;
    for (const auto& c : cases) {
        EXPECT_TRUE(c.read(c.body, &clear)) << c.label;
        EXPECT_TRUE(c.read(c.body, nullptr)) << c.label;
        EXPECT_EQ(stopped_at(c.read, c.body, &set), c.stops_at) << c.label;
    }
    // A scalar builds nothing: there is nothing to stop.
    EXPECT_EQ(stopped_at(reading_of<std::string>(), R"("text")", &set), std::nullopt);
}

// The flag set while a member is read stops the reading at the next one,
// or at the end of the object; what was read is freed on the way out.
TEST(ReadStop, AFlagSetMidwayStopsAtTheNextMember) {
    struct Case {
        std::string body;
        std::size_t stops_at;
    };
    for (const Case& c : {Case{R"({"name":"x","trip":0,"data":[{"close":1},{"close":2}]})", 20},
                          Case{R"({"name":"x","data":[{"close":1},{"close":2}],"trip":0})", 53},
                          Case{R"(["x",0,[{"close":1}]])", 6}}) {
        bool flag = false;
        stop_sample::tripped = &flag;
        EXPECT_EQ(stopped_at(reading_of<Upload>(), c.body, &flag), c.stops_at) << c.body;
        // Without the flag handed in, the same body reads whole.
        flag = false;
        const auto whole = read_json_body<Upload>(c.body);
        ASSERT_TRUE(whole.ok()) << c.body;
        EXPECT_FALSE(whole.value().data.empty());
    }
}

}  // namespace
}  // namespace vorak::json
