/*
 * Checks how numbers are read from text and written as text, and that the two agree with each
 * other. Tables of cases feed one test body per direction; separate tests cover exact values,
 * changes to the caller's buffer and very large numbers. Reading overwrites the decimal point in
 * the text it is given, so each test hands it a writable buffer that is not needed whole
 * afterwards. A refused text must leave the result variable as it was, which a preset value makes
 * visible.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "language/Convert.h"

namespace {

// For a refused text the value is not looked at; the tables put 0 there.
struct Reading {
    std::string text;
    bool accepted;
    double value;
};

class Str2dbl : public ::testing::TestWithParam<Reading> {};

// Negative on purpose: signed text is refused, so a successful reading cannot produce this value
// by chance.
const double untouched = -123.0;

}  // namespace

TEST_P(Str2dbl, ReadsTextAsTheLanguageDefinesNumbers) {
    const Reading& r = GetParam();
    // A writable copy with its own terminator, because str2dbl changes the text; r.text stays
    // whole for the messages.
    std::vector<char> text(r.text.begin(), r.text.end());
    text.push_back('\0');
    double d = untouched;
    Convert conv;
    EXPECT_EQ(conv.str2dbl(text.data(), &d), r.accepted) << '"' << r.text << '"';
    if (r.accepted) {
        EXPECT_DOUBLE_EQ(d, r.value) << '"' << r.text << '"';
    } else {
        EXPECT_EQ(d, untouched) << "rejected \"" << r.text << "\" changed the result";
    }
}

// Digits with at most one point are accepted, and one side of the point may be empty, but not
// both: "7." and ".5" are numbers, "." is not. Signs, exponents, blanks, commas and trailing
// characters are refused.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Str2dbl,
    ::testing::Values(Reading{"42", true, 42}, Reading{"007", true, 7}, Reading{"3.5", true, 3.5},
                      Reading{"1.05", true, 1.05}, Reading{"0.25", true, 0.25},
                      Reading{".5", true, 0.5}, Reading{"7.", true, 7}, Reading{"5.", true, 5},
                      Reading{".25", true, 0.25}, Reading{"0", true, 0}, Reading{"-3", false, 0},
                      Reading{"+3", false, 0}, Reading{"1e3", false, 0}, Reading{"12a", false, 0},
                      Reading{"1,5", false, 0}, Reading{" 12", false, 0}, Reading{"12 ", false, 0},
                      Reading{"1.2.3", false, 0}, Reading{".", false, 0}, Reading{"", false, 0},
                      Reading{"1.2x", false, 0}, Reading{"50%", false, 0},
                      Reading{"..5", false, 0}));

// Numbers of ten digits and more, beyond what 32-bit reading could hold.
INSTANTIATE_TEST_SUITE_P(
    LongNumbers, Str2dbl,
    ::testing::Values(
        Reading{"2147483647", true, 2147483647.0}, Reading{"2147483648", true, 2147483648.0},
        Reading{"4294967295", true, 4294967295.0}, Reading{"2147480000", true, 2147480000.0},
        Reading{"12345678901234567890", true, 12345678901234567890.0},
        Reading{"0.1234567891", true, 0.1234567891}, Reading{"1.0000000001", true, 1.0000000001},
        Reading{"3.14159265358979323846264338", true, 3.14159265358979323846},
        Reading{"9999999999.5", true, 9999999999.5},
        Reading{"0.00000000000000000000000000000000000001", true, 1e-38},
        Reading{std::string(400, '9'), false, 0}));

// Texts of up to nine digits on each side keep the value they always had:
// the fraction's digits divided by a power of ten, added in extended precision.
TEST(Str2dblShortTexts, KeepTheirClassicValueExactly) {
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(20240601);
    // Nine digits are the most that fit: 999999999 and the divisor 1000000000 both stay below the
    // int limit of 2147483647.
    std::uniform_int_distribution<int> digitCount(0, 9);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 20000; ++i) {
        std::string whole, fraction;
        for (int n = digitCount(random); n > 0; --n) whole += char('0' + digit(random));
        for (int n = digitCount(random); n > 0; --n) fraction += char('0' + digit(random));
        // With no digits on either side the text would be empty, which str2dbl refuses.
        if (whole.empty() && fraction.empty()) continue;
        std::string text = whole + (fraction.empty() ? "" : "." + fraction);
        long double classic = std::atoi(whole.c_str());
        if (!fraction.empty()) {
            // The divisor grows with each digit, leading zeros included: the fraction "05" gives 5
            // / 100, not 5 / 10.
            int divisor = 1;
            for (std::size_t n = 0; n < fraction.size(); ++n) divisor *= 10;
            // The cast comes before the division, since dividing the two ints would give 0.
            // "12.345" becomes 12 + 345 / 1000 and is rounded to double only in the comparison.
            classic += static_cast<long double>(std::atoi(fraction.c_str())) / divisor;
        }
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        double d = untouched;
        ASSERT_TRUE(Convert().str2dbl(buffer.data(), &d)) << text;
        // ASSERT_EQ demands the identical double, where ASSERT_DOUBLE_EQ would let the last bits
        // differ.
        ASSERT_EQ(d, static_cast<double>(classic)) << text;
    }
}

// The point is already replaced by a terminator when the "x" is found, so a caller cannot use the
// text again after a refusal.
TEST(Str2dblSideEffects, PointIsOverwrittenEvenWhenRejected) {
    char text[] = "1.2x";
    double d = untouched;
    EXPECT_FALSE(Convert().str2dbl(text, &d));
    EXPECT_STREQ(text, "1");
}

TEST(Str2dblSideEffects, AcceptedTextIsCutAtThePointOnly) {
    char text[] = "12.0000000000000000000000345";
    double d = 0;
    ASSERT_TRUE(Convert().str2dbl(text, &d));
    EXPECT_STREQ(text, "12");
    // Index 2 held the point, so the fraction starts at index 3 and must be unchanged to its last
    // digit.
    EXPECT_STREQ(text + 3, "0000000000000000000000345");
}

namespace {

struct Formatting {
    double value;
    int decPlaces;
    const char* text;
};

class Dbl2str : public ::testing::TestWithParam<Formatting> {};

}  // namespace

TEST_P(Dbl2str, WritesFixedPointText) {
    const Formatting& f = GetParam();
    char buffer[80];
    // The filler shows a missing terminator: the text would run on into the Z characters and fail
    // the comparison.
    std::fill(std::begin(buffer), std::end(buffer), 'Z');
    EXPECT_TRUE(Convert().dbl2str(f.value, buffer, f.decPlaces));
    EXPECT_STREQ(buffer, f.text) << f.value << " with " << f.decPlaces << " decimals";
}

// Rounding can carry into the whole part, as when 99.99 becomes "100.0". 2.25 is exact in binary
// and lies halfway, and it goes to the even digit, "2.2".
INSTANTIATE_TEST_SUITE_P(WorkedExamples, Dbl2str,
                         ::testing::Values(Formatting{50, 1, "50.0"}, Formatting{37.5, 1, "37.5"},
                                           Formatting{0.96, 1, "1.0"}, Formatting{0, 1, "0.0"},
                                           Formatting{1.5, 2, "1.50"}, Formatting{2.25, 1, "2.2"},
                                           Formatting{33.333333, 1, "33.3"},
                                           Formatting{99.99, 1, "100.0"}));

// A value that rounds to zero loses its sign, so -0.01 gives "0.0" while -0.5 keeps its minus. A
// negative number of decimals counts as none: 7.8 with -2 gives "8". Infinities and NaN are
// written as words, and the call still returns true.
INSTANTIATE_TEST_SUITE_P(
    BeyondTheUsualRange, Dbl2str,
    ::testing::Values(Formatting{-12.34, 1, "-12.3"}, Formatting{-0.5, 1, "-0.5"},
                      Formatting{-0.01, 1, "0.0"}, Formatting{-0.0, 1, "0.0"},
                      Formatting{2147483648.0, 1, "2147483648.0"},
                      Formatting{4294967295.25, 2, "4294967295.25"},
                      Formatting{1e15, 1, "1000000000000000.0"}, Formatting{37.5, 0, "38"},
                      Formatting{37.4, 0, "37"}, Formatting{7.8, -2, "8"},
                      Formatting{-7.8, 0, "-8"}, Formatting{INFINITY, 1, "inf"},
                      Formatting{-INFINITY, 1, "-inf"}, Formatting{NAN, 1, "nan"}));

// Values of 1e18 and more switch to exponent form, so the text stays short whatever the value:
// the engine formats a duty line's result, which a program can make arbitrarily large.
TEST(Dbl2strLength, HugeValuesStayShort) {
    // Doubles just below 1e18 are 128 apart, so 999999999999999872 is the last one still written
    // in fixed point. The switch goes by magnitude, as the negative case shows.
    const Formatting cases[] = {{999999999999999872.0, 1, "999999999999999872.0"},
                                {1e18, 1, "1.0e+18"},
                                {1e303, 1, "1.0e+303"},
                                {-9.87e200, 2, "-9.87e+200"},
                                {1.7e308, 0, "2e+308"}};
    for (const Formatting& f : cases) {
        // Large enough for more than 300 digits, so a value wrongly written in fixed point shows
        // up as a mismatch instead of running over the buffer.
        std::vector<char> buffer(1024, 'Z');
        EXPECT_TRUE(Convert().dbl2str(f.value, buffer.data(), f.decPlaces));
        EXPECT_STREQ(buffer.data(), f.text) << f.value << " with " << f.decPlaces << " decimals";
    }
}

TEST(Dbl2strRoundTrip, OneDecimalTextsReadBackToTheirValue) {
    Convert conv;
    // Counting whole tenths keeps rounding errors from adding up, as they would if 0.1 were added
    // each time. The range is 0.0 to 100.0.
    for (int tenths = 0; tenths <= 1000; ++tenths) {
        char text[80];
        conv.dbl2str(tenths / 10.0, text, 1);
        double back = -1;
        // Reading cuts the text at the point, so from here on the messages show only the whole
        // part.
        ASSERT_TRUE(conv.str2dbl(text, &back)) << text;
        EXPECT_NEAR(back, tenths / 10.0, 1e-9) << text;
    }
}
