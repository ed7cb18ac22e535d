// Reading numbers from texts: value, nature, places and display width.
#include <gtest/gtest.h>

#include <string>

#include "informula/values.h"

namespace informula {
namespace {

struct ReadCase {
    std::string text;
    bool integral;
    double value;
    int places;
    int width;
    const char* shows;  // the default number text of the result
};

const ReadCase kReads[] = {
    {" 12.50 kg", false, 12.5, 2, 3, " 12.50"},
    {"1,5", true, 1, 0, 3, "  1"},
    {"1e3", true, 1, 0, 3, "  1"},
    {"-.5", false, -0.5, 1, 2, "-0.5"},
    {".5", false, 0.5, 1, 1, "0.5"},
    {"-5", true, -5, 0, 2, "-5"},
    {"+7", true, 7, 0, 2, " 7"},
    {"\t7", true, 7, 0, 2, " 7"},
    {"\r\n 42", true, 42, 0, 5, "   42"},
    {"5.", false, 5, 0, 1, "5"},
    {"1.2.3", false, 1.2, 1, 1, "1.2"},
    {"0.001", false, 0.001, 3, 1, "0.001"},
    // The scan stops before any point, but a point further on makes the number decimal, every character
    // after it counting as a place.
    {"12 kg. x", false, 12, 2, 2, "12.00"},
    {"7 a.b.", false, 7, 2, 1, "7.00"},
    // No digits: the integral 0, as wide as the text.
    {"", true, 0, 0, 0, ""},
    {"     ", true, 0, 0, 5, "    0"},
    {"abc", true, 0, 0, 3, "  0"},
    {"-", true, 0, 0, 1, "0"},
    {"x.5", true, 0, 0, 3, "  0"},
    // More than 10 characters before the point or the stop: the width rule of arithmetic results.
    {"12345678901", true, 12345678901.0, 0, 20, "         12345678901"},
    {"           7", true, 7, 0, 10, "         7"},
    {"   123456789.25", false, 123456789.25, 2, 10, " 123456789.25"},
    {"9223372036854775807", true, 9223372036854775807.0, 0, 20, " 9223372036854775807"},
    // Beyond 64 bits the digits go on as a double: a decimal with no places, shown with 16 significant
    // digits.
    {"9223372036854775808", false, 9223372036854775808.0, 0, 20, " 9223372036854776000"},
    {"123456789012345678901", false, 123456789012345678901.0, 0, 20, "********************"},
};

TEST(TextToNumber, NatureValuePlacesAndWidth) {
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        const Number n = TextToNumber(c.text);
        EXPECT_EQ(n.integral, c.integral);
        EXPECT_DOUBLE_EQ(n.AsDouble(), c.value);  // digits past 64 bits accumulate as doubles
        EXPECT_EQ(n.places, c.places);
        EXPECT_EQ(n.width, c.width);
        EXPECT_EQ(DefaultNumberText(n), c.shows);
    }
}

TEST(TextToNumber, IntegralValuesAreExact) {
    EXPECT_EQ(TextToNumber("9223372036854775807").i, 9223372036854775807);
    EXPECT_EQ(TextToNumber("-9223372036854775807").i, -9223372036854775807);
}

TEST(TextToNumber, LongTextsDoNotBreakTheReader) {
    const std::string digits(5000, '9');
    EXPECT_FALSE(TextToNumber(digits).integral);
    EXPECT_EQ(TextToNumber("0." + digits).places, 5000);
    EXPECT_EQ(TrimmedNumberText(TextToNumber(digits)).find_first_not_of('*'), std::string::npos);
}

}  // namespace
}  // namespace informula
