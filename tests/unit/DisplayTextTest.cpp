// What the controls show of the program's bytes: UTF-8 where it is valid, every other byte as
// its Windows-1252 character.

#include "platform/core/DisplayText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One decoding case: the input bytes and the UTF-16 text the controls should show for them.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u16string shown;
};

// Lets gtest name a failing row by its name instead of by its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DisplayTextTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DisplayTextTest, BytesInCharactersOut) {
  // Each case decodes one byte string and compares the resulting UTF-16 text.
  EXPECT_EQ(platform::DisplayTextFromBytes(GetParam().bytes), GetParam().shown);
}

// A sequence that is not valid UTF-8 falls back one byte at a time. In "\xE2\x82(" the '(' cannot
// continue the sequence, so E2 becomes U+00E2 and 82 becomes U+201A. Overlong forms, surrogates
// and values past U+10FFFF are treated the same way. Bytes that Windows-1252 leaves undefined keep
// their own code point.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DisplayTextTest,
    ::testing::Values(
        DecodeCase{"Empty", "", u""}, DecodeCase{"Ascii", "82.5\t#DATE#", u"82.5\t#DATE#"},
        DecodeCase{"NulAndControlBytes", std::string("a\0\x1F", 3), std::u16string(u"a\0\x1F", 3)},
        DecodeCase{"Utf8TwoThreeAndFourBytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
        DecodeCase{"Utf8EdgesOfTheRange", "\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\u0080\uFFFF\U0010FFFF"},
        DecodeCase{"LatinSmallEAcuteE9", "caf\xE9", u"caf\u00E9"}, DecodeCase{"OneHalfBD", "82\xBD", u"82\u00BD"},
        DecodeCase{"Windows1252At80To9F", "\x80\x82\x85\x8C\x91\x92\x93\x94\x96\x97\x99\x9F",
                   u"\u20AC\u201A\u2026\u0152\u2018\u2019\u201C\u201D\u2013\u2014\u2122\u0178"},
        DecodeCase{"UndefinedBytesKeepTheirCodePoint", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        DecodeCase{"A0ToFFAreLatin1", "\xA0\xC0\xDF\xFF", u"\u00A0\u00C0\u00DF\u00FF"},
        DecodeCase{"LeadByteAtTheEnd", "x\xC3", u"x\u00C3"},
        DecodeCase{"LeadByteBeforeAscii", "\xE2\x82(", u"\u00E2\u201A("},
        DecodeCase{"LoneContinuationByte", "\xA9x", u"\u00A9x"},
        DecodeCase{"OverlongSlashIsTwoBytes", "\xC0\xAF", u"\u00C0\u00AF"},
        DecodeCase{"OverlongThreeByteForm", "\xE0\x80\x80", u"\u00E0\u20AC\u20AC"},
        DecodeCase{"SurrogateInUtf8IsThreeBytes", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
        DecodeCase{"PastU10FFFFIsFourBytes", "\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},
        DecodeCase{"BothKindsInOneText", "\xC3\xA9\xE9 1\xBD", u"\u00E9\u00E9 1\u00BD"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

}  // namespace
