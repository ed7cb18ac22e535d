// Which cells become numbers, dates and timestamps, and that such a date is a date to the engine.
#include "informula/report/typed_cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "informula/engine/evaluador_formulas.h"
#include "informula/report/csv_reader.h"
#include "report_test_support.h"

namespace informula::report {
namespace {

using testing_support::Records;

// Each cell, and the value it comes out as, written as typed JSON (which tells 12 from "12").
TEST(TypedCell, NumbersDatesTimestampsAndTexts) {
    const struct {
        const char* cell;
        const char* value;
    } cases[] = {
        // Numbers as typed JSON reads the same literal; any other spelling is a text.
        {"12", "12"},
        {"-0.5", "-0.5"},
        {"12.50", "12.50"},
        {"007", "\"007\""},
        {"+1", "\"+1\""},
        {"1e3", "\"1e3\""},
        {" 12", "\" 12\""},
        {"20260305", "20260305"},
        {"", "\"\""},
        // Calendar dates that name a real day, in years 0000..9999.
        {"2026-03-05", "{\"$date\":\"2026-03-05\"}"},
        {"2024-02-29", "{\"$date\":\"2024-02-29\"}"},
        {"0000-01-01", "{\"$date\":\"0000-01-01\"}"},
        {"2023-02-29", "\"2023-02-29\""},
        {"2026-02-30", "\"2026-02-30\""},
        {"2026-13-01", "\"2026-13-01\""},
        {"2026-00-10", "\"2026-00-10\""},
        {"2026-3-05", "\"2026-3-05\""},
        {"2026/03/05", "\"2026/03/05\""},
        {"2026-03-05 ", "\"2026-03-05 \""},
        {"+2026-03-05", "\"+2026-03-05\""},
        // Timestamps: T or a space, seconds required, a fraction of one to three digits.
        {"2026-03-05T09:30:05", "{\"$timestamp\":\"2026-03-05T09:30:05.000\"}"},
        {"2026-03-05 09:30:05", "{\"$timestamp\":\"2026-03-05T09:30:05.000\"}"},
        {"2026-03-05T09:30:05.5", "{\"$timestamp\":\"2026-03-05T09:30:05.500\"}"},
        {"2026-03-05 23:59:59.999", "{\"$timestamp\":\"2026-03-05T23:59:59.999\"}"},
        {"2026-03-05T09:30:05.1234", "\"2026-03-05T09:30:05.1234\""},
        {"2026-03-05T09:30:05.", "\"2026-03-05T09:30:05.\""},
        {"2026-03-05T09:30", "\"2026-03-05T09:30\""},
        {"2026-03-05T24:00:00", "\"2026-03-05T24:00:00\""},
        {"2026-03-05T09:60:00", "\"2026-03-05T09:60:00\""},
        {"2026-03-05T09:30:60", "\"2026-03-05T09:30:60\""},
        {"2026-03-05T09:30:05Z", "\"2026-03-05T09:30:05Z\""},
        {"2026-03-05t09:30:05", "\"2026-03-05t09:30:05\""},
        {"2026-02-30T09:30:05", "\"2026-02-30T09:30:05\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(cli::WriteTypedJson(TypedCell(c.cell), TextMode::Windows1252), c.value);
    }
}

// A number cell carries what the engine makes of the same text: the double nearest the decimal written (as
// from_chars reads it), the places written, and the width the text shows (what stands before the point, up
// to ten characters; past that the arithmetic width). Short cells and long ones are read alike.
TEST(TypedCell, NumbersAreReadExactlyAtEveryLength) {
    const struct {
        const char* cell;
        bool integral;
        int places;
        int width;
    } cases[] = {
        {"0", true, 0, 10},
        {"-0", true, 0, 10},
        {"123456789012345", true, 0, 20},
        {"-123456789012345", true, 0, 20},
        {"9223372036854775807", true, 0, 20},
        {"9223372036854775808", false, 0, 20},
        {"0.1", false, 1, 1},
        {"-0.00", false, 2, 2},
        {"775.37", false, 2, 3},
        {"0.30000000000000004", false, 17, 1},
        {"9007199254740.993", false, 3, 20},
        {"12345678.1234567", false, 7, 8},
        {"1234567890.12345", false, 5, 10},
        {"-123456789.12345", false, 5, 10},
        {"-1234567890.1234", false, 4, 20},
        {"12345678901.2345", false, 4, 20},
        {"0.0000000000000000000001", false, 22, 1},
        {"0.00000000000000000000001", false, 23, 1},
        {"1.7976931348623157", false, 16, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const std::string_view text = c.cell;
        const std::optional<Number> n = CsvNumber(text);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->integral, c.integral);
        EXPECT_EQ(n->places, c.places);
        EXPECT_EQ(n->width, c.width);
        if (c.integral) {
            std::int64_t whole = 0;
            std::from_chars(text.data(), text.data() + text.size(), whole);
            EXPECT_EQ(n->i, whole);
        } else {
            double nearest = 0;
            std::from_chars(text.data(), text.data() + text.size(), nearest);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(n->d), std::bit_cast<std::uint64_t>(nearest));
        }
    }
}

// A host holding a decimal's parts (a sign, digits, places) gets what CsvNumber makes of its text, bit for
// bit, or nothing where only the text can say (past 15 digits).
TEST(TypedCell, ScaledNumberIsTheNumberOfTheWrittenText) {
    const auto written = [](bool negative, std::uint64_t coefficient, int places) {
        // At least one digit before the point: 5 with 2 places is 0.05.
        std::string digits =
            std::string(static_cast<std::size_t>(places) + 1, '0') + std::to_string(coefficient);
        digits.erase(
            0, std::min(digits.find_first_not_of('0'), digits.size() - static_cast<std::size_t>(places) - 1));
        if (places > 0) digits.insert(digits.end() - places, '.');
        return (negative ? "-" : "") + digits;
    };
    std::mt19937_64 random(15);
    std::vector<std::tuple<bool, std::uint64_t, int>> cases = {
        {false, 0, 0},
        {true, 0, 2},
        {false, 5, 2},
        {true, 5, 1},
        {false, 123456789012345, 0},
        {false, 123456789012345, 15},
        {false, 123456789012345, 5},
        {true, 12345678901234, 4},
        {false, 1234567890123456, 3},
        {false, 9223372036854775807u, 0},
        {false, 9223372036854775808u, 0},
        {false, 1, 15},
        {false, 1, 16},
        {false, 10, 15},
    };
    for (int k = 0; k < 20000; ++k)
        cases.emplace_back(random() % 2 == 0, random() >> (random() % 64), static_cast<int>(random() % 18));
    for (const auto& [negative, coefficient, places] : cases) {
        const std::string text = written(negative, coefficient, places);
        SCOPED_TRACE(text);
        const std::optional<Number> scaled = ScaledNumber(negative, coefficient, places);
        const std::optional<Number> read = CsvNumber(text);
        ASSERT_TRUE(read);
        if (!scaled) {
            EXPECT_TRUE(text.size() - (negative ? 1 : 0) - (places > 0 ? 1 : 0) > 15 ||
                        coefficient > INT64_MAX);
            continue;
        }
        EXPECT_EQ(scaled->integral, read->integral);
        EXPECT_EQ(scaled->i, read->i);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(scaled->d), std::bit_cast<std::uint64_t>(read->d));
        EXPECT_EQ(scaled->places, read->places);
        EXPECT_EQ(scaled->width, read->width);
    }
}

// Columns named as texts keep every cell as written, matched as the engine matches names: trimmed and
// without regard to case, Windows-1252 letters included (a\xF1o is "año", A\xD1O "AÑO").
TEST(TypedCell, TextColumnsAreNeverTyped) {
    DataOptions options;
    options.encoding = DataEncoding::Windows1252;
    options.text_columns = {" fecha ", "a\xF1o", "n"};
    EXPECT_EQ(Records("d.csv",
                      "CODIGO,FECHA,A\xD1O,N,M,DESDE\n"
                      "007,2026-03-05,2026,12,12,2026-03-05\n",
                      options),
              "[{\"CODIGO\":\"007\",\"FECHA\":\"2026-03-05\",\"A\xC3\x91O\":\"2026\",\"N\":\"12\",\"M\":12,"
              "\"DESDE\":{\"$date\":\"2026-03-05\"}}]");
}

// A date read from a file is a date to the engine's date functions (which write it day first), and a
// timestamp is one too.
TEST(TypedCell, EngineDateFunctionsReadTypedDates) {
    std::string error;
    const ArrayPtr rows =
        ReadCsvRecords("FECHA,HORA\n2026-03-05,2026-03-05 09:30:05.250\n", TextMode::Windows1252, 10, error);
    ASSERT_TRUE(rows) << error;
    const Value record = rows->items.at(0);
    auto ev = TEvaluadorFormulas::New();
    ev->Create();
    const struct {
        const char* formula;
        const char* value;
    } cases[] = {
        {"Year(FECHA)", "2026"},
        {"Month(FECHA)", "3"},
        {"DToC(FECHA)", "\"05/03/2026\""},
        {"DToC(AddDays(FECHA, 30))", "\"04/04/2026\""},
        {"Year(HORA)", "2026"},
        {"Hour(HORA)", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(cli::WriteTypedJson(ev->EvaluarFormula(c.formula, record), TextMode::Windows1252), c.value);
    }
    ev->End();
}

}  // namespace
}  // namespace informula::report
