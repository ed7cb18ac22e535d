// UTF-8 at the edge: every byte survives a round trip, and what has no byte is refused, never replaced.
#include "informula/values/encoding.h"

#include <gtest/gtest.h>

namespace informula {
namespace {

TEST(Encoding, EveryByteRoundTripsInBothModes) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (const TextMode mode : {TextMode::Windows1252, TextMode::Bytes}) {
        std::string error;
        const std::string utf8 = ToUtf8(all, mode);
        const std::optional<std::string> back = FromUtf8(utf8, mode, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, all);
    }
}

TEST(Encoding, Windows1252Characters) {
    std::string error;
    EXPECT_EQ(FromUtf8("ñandú €", TextMode::Windows1252, error), std::string("\xF1"
                                                                             "and\xFA \x80"));
    EXPECT_EQ(ToUtf8("\xD1\x41\x8C", TextMode::Windows1252), "ÑAŒ");
    EXPECT_EQ(ToUtf8("\x80", TextMode::Bytes), "\xC2\x80");  // bytes mode: U+0080, not the euro sign
}

TEST(Encoding, RefusesWhatHasNoByteOrIsNoUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\xF0\x9F\x98\x80", "character U+1F600 has no Windows-1252 byte"},  // an emoji
        {"\xC4\x81", "character U+0101 has no Windows-1252 byte"},            // a with macron
        {"\xC3", "invalid UTF-8 in a string"},                                // truncated
        {"\xC3\x41", "invalid UTF-8 in a string"},                            // not a continuation byte
        {"\xC0\xAF", "invalid UTF-8 in a string"},                            // overlong "/"
        {"\xED\xA0\x80", "invalid UTF-8 in a string"},                        // a surrogate
        {"\x80", "invalid UTF-8 in a string"},                                // a stray continuation byte
    };
    for (const auto& [input, message] : cases) {
        std::string error;
        EXPECT_FALSE(FromUtf8(input, TextMode::Windows1252, error));
        EXPECT_EQ(error, message);
    }
    std::string error;
    EXPECT_FALSE(FromUtf8("\xC4\x81", TextMode::Bytes, error));
    EXPECT_EQ(error, "character U+0101 has no single byte");
}

}  // namespace
}  // namespace informula
