// GS1 element strings: the bracketed text reduced to AIs and values with separators only where a reader
// needs them, every kind of fault with the AI it concerns, and the data drawn as GS1-128 and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "barcode/gs1/gs1_ai_table.h"
#include "barcode/gs1/gs1_element_string.h"
#include "barcode/linear/code128.h"
#include "barcode/reader.h"
#include "barcode/samples.h"

namespace informula {
namespace {

using barcode::Message;
using barcode::gs1::ErrorText;
using barcode::gs1::Parse;

// Test texts write the group separator (byte 29) as "|".
std::string WithGs(std::string_view text) {
    std::string s(text);
    std::replace(s.begin(), s.end(), '|', '\x1D');
    return s;
}

TEST(Gs1Parse, ValidStringsGiveTheirData) {
    struct Case {
        std::string_view text, data;
    };
    const Case cases[] = {
        // Predefined lengths (01, 17) need no separator; the last value never has one.
        {"(01)09501101530003(17)250101(10)ABC123", "01095011015300031725010110ABC123"},
        {"(10)ABC123(01)09501101530003", "10ABC123|0109501101530003"},
        {"(00)095011010000000018(3103)001250(21)12345(37)10", "0009501101000000001831030012502112345|3710"},
        // A fixed-length value without a predefined length still needs its separator.
        {"(422)250(21)A", "422250|21A"},
        {"(410)9501101000018(8006)095011015300030102", "41095011010000188006095011015300030102"},
        // Composite formats, their optional parts present or left out.
        {"(253)9501101000001(21)S", "2539501101000001|21S"},
        {"(253)9501101000001ABC-123", "2539501101000001ABC-123"},
        {"(421)250ABC12", "421250ABC12"},
        {"(7007)250101250131(7030)250Proc(7239)ESxyz", "7007250101250131|7030250Proc|7239ESxyz"},
        {"(4330)012345-(4331)012345", "4330012345-|4331012345"},
        {"(3925)1995", "39251995"},
        {"(11)250100", "11250100"},  // day 00: the end of the month
        {"(8010)AB-#/12(8030)aZ_-09==", "8010AB-#/12|8030aZ_-09=="},
        // "(" begins an element only as an AI form of 2 or more digits; any other is data.
        {"(90)A(B)C(91)x(1)(", "90A(B)C|91x(1)("},
    };
    for (const Case& c : cases) {
        const auto parsed = Parse(c.text);
        EXPECT_TRUE(parsed.ok()) << c.text << ": " << ErrorText(parsed);
        EXPECT_EQ(parsed.data, WithGs(c.data)) << c.text;
    }
}

TEST(Gs1Parse, EachFaultNamesItsAi) {
    struct Case {
        std::string_view text;
        Message error;
        std::string_view ai;
    };
    const std::string too_long = "(10)" + std::string(21, 'A');
    const Case cases[] = {
        {"", Message::kGs1Syntax, ""},
        {"0109501101530003", Message::kGs1Syntax, ""},
        {" (01)09501101530003", Message::kGs1Syntax, ""},
        {"(1)5", Message::kGs1Syntax, ""},
        {"(12345)6", Message::kGs1UnknownAi, "12345"},  // no AI has 5 digits
        {"(ab)1", Message::kGs1Syntax, ""},
        {"(01", Message::kGs1Syntax, ""},
        {"(19)250101", Message::kGs1UnknownAi, "19"},
        {"(3106)000001", Message::kGs1UnknownAi, "3106"},  // 310n takes 0 to 5 decimals
        {"(3172)000001", Message::kGs1UnknownAi, "3172"},
        {"(394)1234", Message::kGs1UnknownAi, "394"},  // a family stem is no AI
        {"(9999)A", Message::kGs1UnknownAi, "9999"},
        {"(10)A(1234567)", Message::kGs1UnknownAi, "1234567"},
        {"(418)9501101000018", Message::kGs1UnknownAi, "418"},
        {"(01)09501101530003(23)X", Message::kGs1UnknownAi, "23"},
        {"(01)0950110153000", Message::kGs1Length, "01"},
        {"(10)", Message::kGs1Length, "10"},
        {"(10)(21)A", Message::kGs1Length, "10"},
        {"(21)A(10)", Message::kGs1Length, "10"},
        {too_long, Message::kGs1Length, "10"},
        {"(421)250", Message::kGs1Length, "421"},
        {"(7007)2501011", Message::kGs1Length, "7007"},
        {"(7011)25010112", Message::kGs1Length, "7011"},  // its time is all four digits or none
        {"(01)0950110153000A", Message::kGs1Format, "01"},
        {"(10)AB C", Message::kGs1Format, "10"},
        {"(10)AB\x1D"
         "C",
         Message::kGs1Format, "10"},
        {"(10)\xE9", Message::kGs1Format, "10"},
        {"(17)251301", Message::kGs1Format, "17"},
        {"(17)250132", Message::kGs1Format, "17"},
        {"(17)250001", Message::kGs1Format, "17"},
        {"(7007)250101251301", Message::kGs1Format, "7007"},  // the second date of a range
        {"(8010)ab", Message::kGs1Format, "8010"},
        {"(421)25AB", Message::kGs1Format, "421"},
        {"(4330)012345+", Message::kGs1Format, "4330"},
        {"(01)09501101530004", Message::kGs1CheckDigit, "01"},
        {"(00)095011010000000017", Message::kGs1CheckDigit, "00"},
        {"(253)9501101000002", Message::kGs1CheckDigit, "253"},
        {"(8006)095011015300040102", Message::kGs1CheckDigit, "8006"},
        // The first faulty element is the one reported.
        {"(10)A B(19)1", Message::kGs1Format, "10"},
        {"(01)09501101530003(10)A(19)1(21)", Message::kGs1UnknownAi, "19"},
    };
    for (const Case& c : cases) {
        const auto parsed = Parse(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        EXPECT_EQ(parsed.ai, c.ai) << c.text;
        EXPECT_EQ(parsed.data, "") << c.text;
    }
}

TEST(Gs1Parse, ErrorTextAddsTheAi) {
    EXPECT_EQ(ErrorText(Parse("(10)")), "Longitud no valida para el AI GS1 10.");
    EXPECT_EQ(ErrorText(Parse("(3106)1")), "AI GS1 desconocido: 3106.");
    EXPECT_EQ(ErrorText(Parse("10ABC")), barcode::Text(Message::kGs1Syntax));
    EXPECT_EQ(ErrorText(Parse("(10)ABC")), "");
}

// Every wrong check digit fails and the right one passes, for each kind of GS1 key.
TEST(Gs1Parse, CheckDigitsOfEachKey) {
    struct Case {
        std::string_view text;
        std::size_t from_end;  // where the check digit stands, counted from the last character
    };
    const Case cases[] = {
        {"(00)376104250021234569", 0}, {"(01)09501101530003", 0},       {"(02)12345678901231", 0},
        {"(402)12345678901234560", 0}, {"(414)9501101000018", 0},       {"(8017)401234500000000005", 0},
        {"(255)9501101000018123", 3},  {"(8006)095011015300030102", 4},
    };
    for (const Case& c : cases) {
        std::string text(c.text);
        EXPECT_TRUE(Parse(text).ok()) << text;
        const std::size_t at = text.size() - 1 - c.from_end;
        const char right = text[at];
        for (char d = '0'; d <= '9'; ++d) {
            text[at] = d;
            EXPECT_EQ(Parse(text).error, d == right ? Message::kCount : Message::kGs1CheckDigit) << text;
        }
    }
}

// A value that fills each field of the row to its maximum: digits (with the right check digit), a date,
// letters.
std::string FullValue(const barcode::gs1::AiRow& row) {
    using barcode::gs1::Cset;
    using barcode::gs1::Rule;
    std::string value;
    for (int k = 0; k < row.FieldCount(); ++k) {
        const barcode::gs1::Field& f = row.fields[k];
        std::string field(f.max, f.cset == Cset::kN ? '1' : (f.cset == Cset::kMinus ? '-' : 'A'));
        if (f.rule == Rule::kDate) field.replace(0, 6, "251231");
        if (f.rule == Rule::kCheckDigit) {
            int sum = 0;
            for (std::size_t i = 0; i + 1 < field.size(); ++i) sum += (field.size() - i) % 2 == 0 ? 3 : 1;
            field.back() = static_cast<char>('0' + (10 - sum % 10) % 10);
        }
        value += field;
    }
    return value;
}

// Each AI of every row, family digits included, is found, takes its longest value and no longer one.
TEST(Gs1AiTable, EveryAiTakesItsLongestValue) {
    int ais = 0;
    for (const barcode::gs1::AiRow& row : barcode::gs1::kAiTable) {
        const std::string value = FullValue(row);
        const int width = static_cast<int>(row.first.size());
        for (int stem = std::stoi(std::string(row.first)); stem <= std::stoi(std::string(row.last)); ++stem) {
            std::string base = std::to_string(stem);
            base.insert(0, width - base.size(), '0');
            const char top = row.wild_max == 0 ? '0' : row.wild_max;
            for (char d = '0'; d <= top; ++d) {
                const std::string ai = row.wild_max == 0 ? base : base + d;
                ++ais;
                const auto parsed = Parse("(" + ai + ")" + value);
                EXPECT_TRUE(parsed.ok()) << ai << " " << value << ": " << ErrorText(parsed);
                EXPECT_EQ(parsed.data, ai + value);
                EXPECT_EQ(Parse("(" + ai + ")" + value + value.back()).error, Message::kGs1Length) << ai;
            }
            if (row.wild_max != 0 && row.wild_max < '9') {
                const std::string beyond = base + static_cast<char>(row.wild_max + 1);
                EXPECT_EQ(Parse("(" + beyond + ")1").error, Message::kGs1UnknownAi) << beyond;
            }
        }
    }
    EXPECT_GT(ais, 400);  // the families' digits were walked
}

// The data split back into bracketed elements as a receiving system does: the AI by the table, the value
// by its predefined length or up to the next separator.
std::string Bracketed(std::string_view data) {
    std::string out;
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t len = 2;
        while (len <= 4 && barcode::gs1::FindAi(data.substr(at, len)) == nullptr) ++len;
        if (len > 4) return out + "<unknown AI>";
        const std::string_view ai = data.substr(at, len);
        const int predefined = barcode::gs1::PredefinedLength(ai);
        const std::size_t end = predefined != 0 ? std::min(at + predefined, data.size())
                                                : std::min(data.find('\x1D', at), data.size());
        out.append("(").append(ai).append(")").append(data.substr(at + len, end - at - len));
        at = end < data.size() && data[end] == '\x1D' ? end + 1 : end;
    }
    return out;
}

// Elements of real and made-up AIs with values drawn at random, a stray bracket or separator now and then:
// a valid text splits back into itself, a faulty one names an AI unless its syntax is at fault.
TEST(Gs1Parse, RandomTextsKeepTheRules) {
    const std::string_view ais[] = {"10", "21",   "30",  "37",   "90", "91",
                                    "17", "3103", "422", "7007", "19", "3106"};
    std::mt19937 rng(29);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(ais) - 1), count(0, 4), length(0, 12);
    int valid = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (std::size_t n = count(rng); n-- > 0;)
            text.append("(")
                .append(ais[pick(rng)])
                .append(")")
                .append(readback::RandomFrom(rng, length(rng), "012345678901234567890123456789ABC()\x1D"));
        if (i % 7 == 0 && !text.empty()) text.erase(pick(rng) % text.size(), 1);
        const auto parsed = Parse(text);
        if (parsed.ok()) {
            ++valid;
            EXPECT_EQ(Bracketed(parsed.data), text);
        } else {
            EXPECT_EQ(parsed.data, "") << text;
            EXPECT_EQ(parsed.ai.empty(), parsed.error == Message::kGs1Syntax) << text;
        }
    }
    EXPECT_GT(valid, 150);
}

// zxing-cpp 1.4 reports a GS1-128 symbol with the identifier "]C1" and gives its content as the element
// string without parentheses: AIs and values run together, each FNC1 after the first turned into GS.
TEST(Gs1EndToEnd, Gs1128ReadsBackAsAisAndValues) {
    const std::string_view texts[] = {
        "(01)09501101530003(17)250101(10)ABC123",
        "(10)ABC123(01)09501101530003",
        "(00)095011010000000018(3103)001250(21)12345(37)10",
        "(422)250(21)A(90)A(B)C",
        "(7007)250101250131(7030)250Proc(7239)ESxyz(8030)aZ_-09==",
    };
    for (const std::string_view text : texts) {
        SCOPED_TRACE(text);
        const auto parsed = Parse(text);
        ASSERT_TRUE(parsed.ok());
        std::string modules;
        ASSERT_TRUE(barcode::Code128Modules(parsed.data, true, modules));
        const readback::Reading reading =
            readback::ReadLinear(modules, ZXing::BarcodeFormat::Code128, 10, 10);
        ASSERT_TRUE(reading.valid);
        EXPECT_EQ(reading.symbology, "]C1");
        EXPECT_EQ(reading.bytes, parsed.data);
        EXPECT_EQ(Bracketed(reading.bytes), text);
    }
}

}  // namespace
}  // namespace informula
