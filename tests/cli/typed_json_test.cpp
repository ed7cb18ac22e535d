// Typed JSON: values across the JSON boundary, both directions.
#include "typed_json.h"

#include <gtest/gtest.h>

#include "informula/values.h"

namespace informula::cli {
namespace {

Value Parse(std::string_view json, TextMode mode = TextMode::Windows1252) {
    std::string error;
    std::optional<Value> v = ParseTypedJson(json, mode, error);
    EXPECT_TRUE(v.has_value()) << json << ": " << error;
    return v.value_or(Value());
}

std::string ParseError(std::string_view json, TextMode mode = TextMode::Windows1252) {
    std::string error;
    EXPECT_FALSE(ParseTypedJson(json, mode, error).has_value()) << json;
    return error;
}

TEST(TypedJson, RoundTrips) {
    // Each text must come back exactly as written.
    const char* cases[] = {
        "null",
        "true",
        "[1,-2,9223372036854775807]",
        "12.50",
        "-0.5",
        "\"a\\\"b\\n\"",
        "{\"b\":1,\"a\":{\"c\":[]}}",
        "{\"$date\":\"2024-02-29\"}",
        "{\"$date\":\"\"}",
        "{\"$timestamp\":\"2024-01-15T10:05:00.250\"}",
        "\"\xc3\xb1"
        "and\xc3\xba \xe2\x82\xac\"",  // ñandú €: all in Windows-1252
    };
    for (const char* json : cases) EXPECT_EQ(WriteTypedJson(Parse(json), TextMode::Windows1252), json);
}

TEST(TypedJson, NumberNatures) {
    const Value i = Parse("42");
    EXPECT_TRUE(i.IsInt());
    const Value d = Parse("12.50");
    ASSERT_TRUE(d.IsNumber());
    EXPECT_FALSE(d.AsNumber().integral);
    EXPECT_EQ(d.AsNumber().places, 2);
    EXPECT_EQ(d.AsNumber().width, 2);  // as the engine reads the text 12.50
    const Value e = Parse("1e3");
    EXPECT_FALSE(e.AsNumber().integral);
    EXPECT_EQ(e.AsNumber().places, 0);
    EXPECT_EQ(WriteTypedJson(e, TextMode::Windows1252), "1000");
    const Value big = Parse("18446744073709551615");  // beyond 64 signed bits: decimal
    EXPECT_FALSE(big.AsNumber().integral);
    // A number leaves as its value, never as its display text (asterisks when its field is too narrow), and
    // a small number written with an exponent keeps its places.
    const struct {
        const char* json;
        const char* written;
        int places;
    } numbers[] = {
        {"99999999999999999999", "100000000000000000000", 0},  // the nearest double, every digit
        {"1e25", "10000000000000000905969664", 0},
        {"1e-7", "0.0000001", 7},
        {"-2.5E-3", "-0.0025", 4},
        {"2.50e1", "25.0", 1},
        {"1e-400", "0.000000000000000000000000000000", 30},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.json);
        const Value v = Parse(c.json);
        EXPECT_EQ(v.AsNumber().places, c.places);
        EXPECT_EQ(WriteTypedJson(v, TextMode::Windows1252), c.written);
    }
}

TEST(TypedJson, DuplicateKeysKeepFirstPositionAndLastValue) {
    EXPECT_EQ(WriteTypedJson(Parse("{\"A\":1,\"B\":2,\"A\":3}"), TextMode::Windows1252), "{\"A\":3,\"B\":2}");
}

TEST(TypedJson, BytesModeIsLossless) {
    std::string all;
    for (int b = 0x80; b <= 0xFF; ++b) all += static_cast<char>(b);
    const std::string json = WriteTypedJson(Value(all), TextMode::Bytes);
    EXPECT_EQ(Parse(json, TextMode::Bytes).AsText(), all);
    // In Windows-1252 mode the same bytes survive too, through their code page characters.
    EXPECT_EQ(Parse(WriteTypedJson(Value(all), TextMode::Windows1252)).AsText(), all);
}

TEST(TypedJson, Errors) {
    EXPECT_NE(ParseError("\"\xe4\xb8\xad\"").find("U+4E2D"), std::string::npos);  // 中 has no byte
    EXPECT_NE(ParseError("\"\xe2\x82\xac\"", TextMode::Bytes).find("U+20AC"), std::string::npos);
    EXPECT_NE(ParseError("{\"a\":").find("invalid JSON"), std::string::npos);
    EXPECT_NE(ParseError("{\"$date\":\"2023-02-29\"}").find("not a date"), std::string::npos);
    EXPECT_NE(ParseError("{\"$date\":5}").find("$date"), std::string::npos);
    EXPECT_NE(ParseError(std::string(2000, '[')).find("deeper"), std::string::npos);
}

TEST(TypedJson, CyclesAreCutNotFollowed) {
    auto h = MakeHash();
    h->Set("self", Value(h));
    const std::string json = WriteTypedJson(Value(h), TextMode::Windows1252);
    EXPECT_NE(json.find("null"), std::string::npos);
    h->Set("self", Value());
}

}  // namespace
}  // namespace informula::cli
