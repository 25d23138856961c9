#include "platform/core/FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace platform {
namespace {

struct ReadCase {
    const char* text;
    std::errc ec;
    int used;      ///< characters taken
    double value;  ///< what `value` holds after (42 when left alone)
};

TEST(FloatText, ReadsTheStandardGrammarAndLeavesValueAloneOnError) {
    const double inf = std::numeric_limits<double>::infinity();
    const ReadCase cases[] = {
        {"0.1", std::errc{}, 3, 0.1},
        {"-2.5e3", std::errc{}, 6, -2500},
        {"1.", std::errc{}, 2, 1},
        {".5", std::errc{}, 2, 0.5},
        {"00012", std::errc{}, 5, 12},
        {"1e", std::errc{}, 1, 1},  // an exponent with no digits is not part of the number
        {"1e+", std::errc{}, 1, 1},
        {"1.5e-5x", std::errc{}, 6, 1.5e-5},
        {"0x1p3", std::errc{}, 1, 0},  // no hex
        {"INFINITY", std::errc{}, 8, inf},
        {"-infin", std::errc{}, 4, -inf},
        {"1e-310", std::errc{}, 6, 1e-310},  // subnormal, still in range
        {"0e999999", std::errc{}, 8, 0},
        {"1e400", std::errc::result_out_of_range, 5, 42},
        {"-1e400", std::errc::result_out_of_range, 6, 42},
        {"1e-400", std::errc::result_out_of_range, 6, 42},
        {"+1", std::errc::invalid_argument, 0, 42},
        {" 1", std::errc::invalid_argument, 0, 42},
        {"-", std::errc::invalid_argument, 0, 42},
        {".", std::errc::invalid_argument, 0, 42},
        {"", std::errc::invalid_argument, 0, 42},
        {"1,5", std::errc{}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double v = 42;
        const auto end = c.text + std::strlen(c.text);
        const auto r = fromChars(c.text, end, v);
        EXPECT_EQ(r.ec, c.ec);
        EXPECT_EQ(r.ptr - c.text, c.used);
        EXPECT_EQ(v, c.value);
    }

    for (const char* nan : {"nan", "-nan(a_1)", "NaN("}) {
        double v = 42;
        const auto r = fromChars(nan, nan + std::strlen(nan), v);
        EXPECT_EQ(r.ec, std::errc{}) << nan;
        EXPECT_TRUE(std::isnan(v)) << nan;
        EXPECT_EQ(std::signbit(v), nan[0] == '-') << nan;
        EXPECT_EQ(r.ptr - nan, std::string(nan) == "NaN(" ? 3 : static_cast<long>(std::strlen(nan))) << nan;
    }

    // A float reads its own way, not through a double (no double rounding), with its own range.
    float f = 42;
    const char* justOverHalf = "1.00000005960464477539062500001";  // a hair over halfway to the next float
    EXPECT_EQ(fromChars(justOverHalf, justOverHalf + std::strlen(justOverHalf), f).ec, std::errc{});
    EXPECT_EQ(f, std::nextafter(1.0f, 2.0f));
    f = 42;
    const char* tooBig = "3.5e38";
    EXPECT_EQ(fromChars(tooBig, tooBig + 6, f).ec, std::errc::result_out_of_range);
    EXPECT_EQ(f, 42);
}

template <class T>
std::string text(T value) {
    char buf[64];
    const auto r = toChars(buf, buf + sizeof buf, value);
    EXPECT_EQ(r.ec, std::errc{});
    return std::string(buf, r.ptr);
}

TEST(FloatText, WritesTheShortestTextInTheShorterForm) {
    EXPECT_EQ(text(0.1f), "0.1");
    EXPECT_EQ(text(0.3f), "0.3");
    EXPECT_EQ(text(1e10f), "1e+10");
    EXPECT_EQ(text(1e-5f), "1e-05");
    EXPECT_EQ(text(100.0f), "100");
    EXPECT_EQ(text(123456789.0f), "123456792");  // plain and exact when as short as the exponent form
    EXPECT_EQ(text(12345.678f), "12345.678");
    EXPECT_EQ(text(-0.0f), "-0");
    EXPECT_EQ(text(std::numeric_limits<float>::max()), "3.4028235e+38");
    EXPECT_EQ(text(std::numeric_limits<float>::denorm_min()), "1e-45");
    EXPECT_EQ(text(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(text(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(text(0.1), "0.1");
    EXPECT_EQ(text(1e22), "1e+22");
    EXPECT_EQ(text(5e-324), "5e-324");
    EXPECT_EQ(text(std::numeric_limits<double>::max()), "1.7976931348623157e+308");

    char small[3];
    const auto r = toChars(small, small + sizeof small, 0.125f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, small + sizeof small);
}

// Every value written reads back to the same bits; where the C++ library has its own floating-point
// conversions, ours agree with them character for character.
template <class T, class Bits>
void roundTrips(Bits bits) {
    T v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isnan(v)) return;
    char buf[64];
    const auto w = toChars(buf, buf + sizeof buf, v);
    T back = 0;
    const auto r = fromChars(buf, w.ptr, back);
    ASSERT_EQ(r.ec, std::errc{}) << std::string(buf, w.ptr);
    ASSERT_EQ(r.ptr, w.ptr);
    ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << std::string(buf, w.ptr);
#if defined(__cpp_lib_to_chars)
    char theirs[64];
    const auto t = std::to_chars(theirs, theirs + sizeof theirs, v);
    ASSERT_EQ(std::string(buf, w.ptr), std::string(theirs, t.ptr));
#endif
}

TEST(FloatText, EveryValueRoundTrips) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 5000; ++i) {
        roundTrips<float>(static_cast<std::uint32_t>(random()));
        roundTrips<double>(random());
        // powers of two, where the gap below is half the gap above
        roundTrips<float>(static_cast<std::uint32_t>(random() % 255) << 23);
        roundTrips<double>((random() % 2047) << 52);
        // game-sized numbers, with few digits
        const float game = std::ldexp(static_cast<float>(random() % 16777216), static_cast<int>(random() % 40) - 30);
        roundTrips<float>(std::bit_cast<std::uint32_t>(game));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace platform
