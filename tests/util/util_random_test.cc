// Randomised checks of the date, number and text utilities: any input is
// taken without a crash, an out-of-bounds read or a hang (the sanitizer build
// runs this too), results keep their promised shape, and a few properties
// that tie the operations together hold over many values. Fixed seed,
// bounded iterations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "frame/session.h"
#include "platform/clock.h"
#include "util/dates.h"
#include "util/number_mask.h"
#include "util/packed_digits.h"
#include "util/text.h"

namespace qav {
namespace {

// Resets the session and every helper's kept settings, points RootDir at a path with no settings
// file, and fixes the clock so that date code using today gives the same result on every run.
class UtilRandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSession();
    ResetDateSettings();
    ResetNumberMaskSettings();
    ResetTextHelpers();
    // No settings file there: the defaults apply.
    MutableSessionForSettings().RootDir = "/nonexistent-qav-root/";
    // The fixed test date; the fields not set keep LocalDateTime's defaults.
    SetClockForTest([] {
      LocalDateTime t;
      t.year = 2026;
      t.month = 6;
      t.day = 15;
      return t;
    });
  }
  void TearDown() override {
    ResetClock();
    ResetDateSettings();
    ResetNumberMaskSettings();
    ResetSession();
  }

  // Raw engine output only, so that the sequence is the same everywhere.
  uint32_t Next() { return rng_(); }
  // n of 0 returns 0 instead of dividing by zero.
  size_t Below(size_t n) { return n == 0 ? 0 : Next() % n; }

  // The length is drawn from 0 to max_length inclusive and each character from alphabet, which
  // must not be empty.
  std::string Text(size_t max_length, std::string_view alphabet) {
    std::string text(Below(max_length + 1), ' ');
    for (char& c : text) c = alphabet[Below(alphabet.size())];
    return text;
  }
  std::string Bytes(size_t max_length) {
    std::string bytes(Below(max_length + 1), '\0');
    for (char& c : bytes) c = static_cast<char>(Next() & 0xFF);
    return bytes;
  }
  // Gives zero, both infinities, NaN, signed powers of two from 2^-1075, which underflows to 0, to
  // 2^1024, which overflows to infinity, and, in five of eight draws, values below 10^12 in
  // magnitude down to tiny fractions.
  double Value() {
    switch (Below(8)) {
      case 0:
        return 0.0;
      case 1:
        return std::numeric_limits<double>::infinity() * (Below(2) ? 1 : -1);
      case 2:
        return std::nan("");
      case 3:
        return (Below(2) ? 1 : -1) * std::ldexp(1.0, static_cast<int>(Below(2100)) - 1075);
      default: {
        double magnitude = std::pow(10.0, static_cast<double>(Below(18)) - 5.0);
        return (Below(2) ? 1 : -1) * magnitude * (Next() / 4294967296.0);
      }
    }
  }

  std::mt19937 rng_{20240403};
};

// Rounds per test; each TEST_F gets a new fixture, so every test starts the generator from the
// same seed.
constexpr int kRounds = 20000;

// Three in four texts use date-like characters and the rest raw bytes. Whatever is read must be
// four packed bytes, whose eight unpacked digits hold the month at 4 and the day at 6.
TEST_F(UtilRandomTest, TypedDatesAreReadSafelyAndConsistently) {
  for (int round = 0; round < kRounds; ++round) {
    std::string text = Below(4) ? Text(16, " 0123456789./-x") : Bytes(16);
    PackedDate date = ParseDateText(text);
    ASSERT_EQ(date.size(), 4u) << text;
    if (IsValidDateText(text)) {
      // What the check accepts, the reading takes with the same day and month.
      std::string digits = UnpackDigits(date);
      int month = std::stoi(digits.substr(4, 2));
      int day = std::stoi(digits.substr(6, 2));
      ASSERT_GE(month, 1) << text;
      ASSERT_LE(month, 12) << text;
      ASSERT_GE(day, 1) << text;
      ASSERT_LE(day, 31) << text;
    }
  }
}

TEST_F(UtilRandomTest, AnyBytesAreTakenAsADate) {
  const char* parts[] = {"dma", "", "m", "DMA", "xyz", "ddmmaa"};
  for (int round = 0; round < kRounds; ++round) {
    // Half of the dates are up to four random bytes padded with 0x80 and cut to four, the rest up
    // to nine arbitrary bytes, so short and over-long inputs both reach the date code.
    std::string a = Below(2) ? Bytes(4).append(4, '\x80').substr(0, 4) : Bytes(9);
    std::string b = Bytes(6);
    // Styles run from -2 to 4; only styles 0 and 1 have a fixed width, 10 and 11 characters in dma
    // order.
    int16_t style = static_cast<int16_t>(static_cast<int>(Below(7)) - 2);
    std::string text = FormatDate(a, style, parts[Below(6)]);
    if (style == 0 || style == 1) {
      ASSERT_EQ(FormatDate(a, style, "dma").size(), 10u + style);
    }
    int16_t weekday = WeekdayOf(a);
    ASSERT_GE(weekday, 1);
    ASSERT_LE(weekday, 7);
    // For each unit D, M and A, the difference is never negative and does not depend on which date
    // comes first.
    for (char unit : {'D', 'M', 'A'}) {
      int32_t there = DateDiff(a, b, unit);
      ASSERT_GE(there, 0);
      ASSERT_EQ(there, DateDiff(b, a, unit));
    }
    // Only run, so that any input must be taken without a crash.
    DateToEditText(a);
  }
}

TEST_F(UtilRandomTest, AnyMaskGivesTextOfItsWidth) {
  for (int round = 0; round < kRounds; ++round) {
    // Whatever the mask holds, the text is exactly as wide as the mask.
    std::string mask = Below(4) ? Text(24, "9Zz*.,+-X$ ") : Bytes(24);
    double value = Value();
    ASSERT_EQ(FormatPicture(mask, value).size(), mask.size()) << mask << " " << value;
    std::string amount_template = Text(12, "Z9*,.+-");
    ASSERT_EQ(FormatAmount(amount_template, Value()).size(), amount_template.size());
  }
}

// Removing blanks and the '.' separator must leave the sign, the whole units, the apostrophe and
// two cent digits, so grouping and rounding never change the value. Cents lie in [-10^9, 10^9), so
// at most eight integer digits are needed, which fit the mask's nine.
TEST_F(UtilRandomTest, GroupedAmountsReadBackAsTheirValue) {
  for (int round = 0; round < kRounds; ++round) {
    int64_t cents = static_cast<int64_t>(Next() % 2000000000) - 1000000000;
    std::string shown = FormatPicture("-ZZZ,ZZZ,ZZ9.99", static_cast<double>(cents) / 100);
    std::string bare;
    for (char c : shown) {
      if (c != ' ' && c != '.') bare += c;
    }
    int64_t magnitude = cents < 0 ? -cents : cents;
    std::string expected = (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "'" +
                           ZeroPad(magnitude % 100, 2);
    ASSERT_EQ(bare, expected) << cents << " '" << shown << "'";
  }
}

// For wholes below 10^8, x.5 is exact in a double, so the mask must choose the even neighbour for
// either sign; the negative mask has one more position for the minus.
TEST_F(UtilRandomTest, HalvesRoundToEven) {
  for (int round = 0; round < kRounds; ++round) {
    int64_t whole = static_cast<int64_t>(Next() % 100000000);
    int64_t even = whole % 2 == 0 ? whole : whole + 1;
    std::string shown = FormatPicture("ZZZZZZZZ9", static_cast<double>(whole) + 0.5);
    ASSERT_EQ(std::stoll(shown), even) << whole;
    shown = FormatPicture("ZZZZZZZZZ9", -(static_cast<double>(whole) + 0.5));
    ASSERT_EQ(std::stoll(shown), -even) << whole;
  }
}

// Digits and blanks alone must be accepted under every listed mask, and an accepted text must be
// refused once an 'a' is appended.
TEST_F(UtilRandomTest, NumberTextChecks) {
  const char* masks[] = {"", "-ZZ9.99", "ZZ9.99", "ZZ9+", "9"};
  for (int round = 0; round < kRounds; ++round) {
    std::string mask = masks[Below(5)];
    std::string digits = Text(12, " 0123456789");
    ASSERT_TRUE(IsValidNumberText(digits, mask)) << digits;
    std::string text = Below(2) ? Text(12, " 0123456789+-.") : Bytes(12);
    if (IsValidNumberText(text, mask)) {
      // Accepted text never gains acceptance for a stranger character.
      ASSERT_FALSE(IsValidNumberText(text + "a", mask)) << text;
    }
  }
}

// Upper-casing keeps the length and changes nothing on a second pass, in either folding mode. With
// texts of at most 40 bytes, CenterOffset never reaches the int16 limit, so it must equal the
// plain truncated formula.
TEST_F(UtilRandomTest, TextHelpersKeepLength) {
  for (int round = 0; round < kRounds; ++round) {
    std::string text = Bytes(40);
    // Below(2) converts to bool, choosing the folding mode at random.
    SetUpperFolding(Below(2));
    std::string upper = ToUpperText(text);
    ASSERT_EQ(upper.size(), text.size());
    ASSERT_EQ(ToUpperText(upper), upper);  // upper-casing twice changes nothing more
    // Cutting the raw output to int16 gives negative codes and codes beyond one byte as well as
    // ordinary ones.
    int16_t code = static_cast<int16_t>(Next());
    IsAllChar(text, code);
    int16_t width = static_cast<int16_t>(Next());
    ASSERT_EQ(CenterOffset(text, width), (width - static_cast<int>(text.size())) / 2);
  }
}

}  // namespace
}  // namespace qav
