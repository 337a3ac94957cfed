/*
 * Checks the helpers behind a knob's display: rounding to whole numbers with halves to even,
 * rounding to three decimals, and the number texts. The tests call free functions on literal
 * inputs; the locale test also changes process-wide settings and puts them back before it checks.
 */
#include "controls/KnobRounding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>
#include <string>

namespace irr::controls {
namespace {

TEST(KnobRounding, HalvesGoToEven)
{
    EXPECT_EQ(roundHalfEven(0.5), 0.0);
    EXPECT_EQ(roundHalfEven(1.5), 2.0);
    EXPECT_EQ(roundHalfEven(2.5), 2.0);
    EXPECT_EQ(roundHalfEven(-2.5), -2.0);
    EXPECT_EQ(roundHalfEven(-3.5), -4.0);
    EXPECT_EQ(roundHalfEven(2.4999), 2.0);
    EXPECT_EQ(roundHalfEven(-0.7), -1.0);
}

// Infinity is not clamped to a large number; it gives 0 just as NaN does.
TEST(KnobRounding, NonFiniteRoundsToZero)
{
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::infinity()), 0.0);
}

TEST(KnobRounding, ThreeDecimalsHalvesAwayFromZero)
{
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {
        {1.58f, 1.58f}, {0.0f, 0.0f}, {12.3456f, 12.346f}, {-12.3456f, -12.346f},
        {2000.0f, 2000.0f}, {-100.0f, -100.0f}, {0.0004f, 0.0f}, {23.99f, 23.99f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(round3(c.in), c.out) << c.in;
    }
}

TEST(KnobRounding, NumberTexts)
{
    struct Case {
        float value;
        bool floatType;
        int digits;
        const char* text;
    };
    // With floatType false the digits are ignored and halves go to even, so 2.5 reads 2 and 3.5
    // reads 4. -0.4 must read 0, without a minus sign.
    const Case cases[] = {
        {2.0f, false, 2, "2"},        {2.5f, false, 2, "2"},        {3.5f, false, 2, "4"},
        {-100.0f, false, 2, "-100"},  {-0.4f, false, 2, "0"},       {0.5f, true, 2, "0.50"},
        {1.58f, true, 2, "1.58"},     {12.34f, true, 2, "12.34"},   {24.0f, true, 2, "24.00"},
        {0.01f, true, 2, "0.01"},     {1.23f, true, 1, "1.2"},      {0.0f, true, 2, "0.00"},
        {1999.0f, true, 0, "1999"},  {12.36f, true, 2, "12.36"},   {-1.5f, true, 2, "-1.50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatKnobNumber(c.value, c.floatType, c.digits), c.text) << c.value;
    }
}

// A C++ locale whose decimal separator is a comma, available on every system.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(KnobRounding, PointSeparatorUnderCommaLocale)
{
    // The locale owns the facet and deletes it. It has no name, so the C library's separator is
    // switched separately below.
    const std::locale previousGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Copied into a string, because a later setlocale call may overwrite the returned buffer.
    const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    // The first installed locale wins. Where none is installed, the comma in the C++ global locale
    // still tests the formatting.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            break;
        }
    }
    const std::string half = formatKnobNumber(0.5f, true, 2);
    const std::string rate = formatKnobNumber(12.34f, true, 2);
    std::setlocale(LC_NUMERIC, previousC.c_str());
    std::locale::global(previousGlobal);
    EXPECT_EQ(half, "0.50");
    EXPECT_EQ(rate, "12.34");
}

}  // namespace
}  // namespace irr::controls
