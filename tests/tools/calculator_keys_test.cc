#include "tools/calculator_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qav {
namespace {

// Presses one key per character ("\b" Backspace, "\r" Enter).
CalculatorState Press(std::string_view keys, CalculatorState s = {}) {
  for (char c : keys) ApplyCalculatorKey(&s, static_cast<unsigned char>(c));
  return s;
}

// The newest tape slots, oldest first, as "value op".
std::vector<std::string> NewestTape(const CalculatorState& s, int count) {
  std::vector<std::string> lines;
  for (int i = kTapeSlots - count; i < kTapeSlots; ++i) {
    lines.push_back(s.tape[i].value.ToText() + " " + s.tape[i].op);
  }
  return lines;
}

TEST(CalculatorKeysTest, DisplayAfterKeys) {
  struct Case {
    std::string keys;
    std::string display;
    bool point;
    int decimals;
    bool typing;
  } cases[] = {
      // Number entry and Backspace: the point stays until its own Backspace.
      {"12.5", "12.5", true, 1, true},
      {"12.5\b", "12", true, 0, true},
      {"12.5\b\b", "12", false, 0, true},
      {"12.5\b\b\b", "1", false, 0, true},
      {"7\b", "0", false, 0, false},
      {"1.05\b", "1", true, 1, true},
      // Totals, percentages, repeated operators.
      {"12+3=", "15", false, 0, false},
      {"12+3\r", "15", false, 0, false},
      {"12+3==", "15", false, 0, false},  // = without typing does nothing
      {"12++", "24", false, 0, false},
      {"200+10%", "20", false, 0, true},
      {"200+10%=", "220", false, 0, false},
      {"200-10%=", "180", false, 0, false},
      {"50*10%", "0.1", true, 1, true},
      {"50*10%=", "5", false, 0, false},
      // Decimal values are exact: no cent lost to binary fractions.
      {"0.1+0.2=", "0.3", true, 1, false},
      {"1.1*1.1=", "1.21", true, 2, false},
      {"0.29*100=", "29", false, 0, false},
      // Results are shown to 15 digits, rounded, without trailing zeros.
      {"1/3=", "0.333333333333333", true, 15, false},
      {"2/3=", "0.666666666666667", true, 15, false},
      {"1000/3=", "333.333333333333", true, 12, false},
      {"1000T/3=", "-333.333333333333", true, 12, false},
      {"1/3*3=", "1", false, 0, false},
      {"99999999*99999999=", "9999999800000000", false, 0, false},
      {"2.5*4=", "10", false, 0, false},
      // R rounds to hundredths, halves to even, negatives as their magnitude.
      {"2.125R", "2.12", true, 2, true},
      {"2.375R", "2.38", true, 2, true},
      {"2.126R", "2.13", true, 2, true},
      {"2.126TR", "-2.12", true, 2, true},
      {"7R", "7", true, 2, true},
      // R on an operand keeps the calculation it belongs to.
      {"12+3.456R=", "15.46", true, 2, false},
      // R on a result makes the rounded result the running one.
      {"10/3=R*3=", "9.99", true, 2, false},
      // T changes the sign; digits typed after it go on the same number.
      {"12T", "-12", false, 0, true},
      {"12T3", "-123", false, 0, true},
      {"1.5T5", "-1.55", true, 2, true},
      // At most 15 digits are taken.
      {"1234567890123456", "123456789012345", false, 0, true},
      {"0.1234567890123456", "0.123456789012345", true, 15, true},
      {"12345678901234.56", "12345678901234.5", true, 1, true},
  };
  for (const auto& c : cases) {
    const CalculatorState s = Press(c.keys);
    EXPECT_EQ(s.display.ToText(), c.display) << c.keys;
    EXPECT_EQ(s.point_typed, c.point) << c.keys;
    EXPECT_EQ(s.decimals, c.decimals) << c.keys;
    EXPECT_EQ(s.typing, c.typing) << c.keys;
  }
}

TEST(CalculatorKeysTest, TapeRecordsOperandsAndTotals) {
  CalculatorState s = Press("12+3=");
  EXPECT_EQ(NewestTape(s, 3), (std::vector<std::string>{"12 +", "3 =", "15  "}));
  EXPECT_EQ(s.tape_top, kTapeHidden - 3);
  EXPECT_TRUE(s.pending.empty());

  s = Press("200+10%=");
  EXPECT_EQ(NewestTape(s, 4), (std::vector<std::string>{"200 +", "10 %", "20 =", "220  "}));
  s = Press("2.375R");
  EXPECT_EQ(NewestTape(s, 1), std::vector<std::string>{"2.38 R"});
  EXPECT_TRUE(s.tape.back().point);
  EXPECT_EQ(s.tape.back().decimals, 2);

  // The tape keeps the newest 22 slots and shows 21 of them at most.
  s = Press(std::string(30, '+'));
  EXPECT_EQ(s.tape_top, 2);
  s = Press("1+2+3+", s);
  EXPECT_EQ(NewestTape(s, 3), (std::vector<std::string>{"1 +", "2 +", "3 +"}));
}

TEST(CalculatorKeysTest, ClearTakesTheEntryThenEverythingThenTheTape) {
  CalculatorState s = Press("12+3");
  EXPECT_EQ(ApplyCalculatorKey(&s, 'C'), CalculatorStep::kContinue);
  EXPECT_EQ(s.display.ToText(), "12");
  EXPECT_FALSE(s.typing);
  EXPECT_EQ(s.pending, "+") << "the calculation goes on";
  EXPECT_EQ(Press("4=", s).display.ToText(), "16");

  EXPECT_EQ(ApplyCalculatorKey(&s, 'c'), CalculatorStep::kContinue);
  EXPECT_TRUE(s.display.IsZero());
  EXPECT_TRUE(s.accumulator.IsZero());
  EXPECT_TRUE(s.pending.empty());
  EXPECT_TRUE(s.clear_armed);
  EXPECT_EQ(s.tape_top, kTapeHidden - 1) << "the tape is still there";

  EXPECT_EQ(ApplyCalculatorKey(&s, 'C'), CalculatorStep::kReopen);
  EXPECT_EQ(s.tape_top, kTapeHidden);
  EXPECT_TRUE(s.clear_armed);

  // Nothing pending survives clearing everything: 5 = is 5, not 0 × 5.
  EXPECT_EQ(Press("12*CC5=").display.ToText(), "5");
  // The entry cleared shows the running result as it stands.
  EXPECT_EQ(Press("1.5+1C").display.ToText(), "1.5");
  EXPECT_EQ(Press("1.5+1C").decimals, 1);
}

TEST(CalculatorKeysTest, DivisionByZeroShowsTheErrorUntilCleared) {
  CalculatorState s = Press("1/0=");
  EXPECT_TRUE(s.display.IsError());
  EXPECT_TRUE(s.accumulator.IsError());
  EXPECT_EQ(CalculatorAmountText(s), "") << "nothing to hand back";
  s = Press("+5=", s);
  EXPECT_TRUE(s.display.IsError()) << "further operations keep the error";
  s = Press("C", s);
  EXPECT_TRUE(s.display.IsZero());
  EXPECT_EQ(Press("2*3=", s).display.ToText(), "6");
}

TEST(CalculatorKeysTest, AmountIsInHundredthsWithoutSign) {
  struct Case {
    std::string keys, amount;
  } cases[] = {
      {"12+3=", "1500"},      {"1234.56", "123456"}, {"0.5", "50"},   {"1.005", "100.5"},
      {"5T", "500"},          {"0.29", "29"},        {"0.001", "0.1"}, {"0.0001", "0.01"},
      {"", "0"},              {"10/4=", "250"},      {"12+3", "300"},  {"2/3=", "66.6666666666666"},
      {"19.99*3=", "5997"},
  };
  for (const auto& c : cases) EXPECT_EQ(CalculatorAmountText(Press(c.keys)), c.amount) << c.keys;
}

TEST(CalculatorKeysTest, ClosingAndMovingKeys) {
  struct Case {
    KeyCode key;
    CalculatorStep step;
    int column_before, column_after;
    std::string last_key;
  } cases[] = {
      {'F', CalculatorStep::kReturnAmount, 1, 1, "F"},
      {'f', CalculatorStep::kReturnAmount, 1, 1, "F"},
      {key::kAltF, CalculatorStep::kReturnAmount, 1, 1, "2100"},
      {key::kEsc, CalculatorStep::kReturnNothing, 1, 1, "1b"},
      {key::kLeft, CalculatorStep::kReopen, 1, 55, "4b00"},
      {key::kCtrlLeft, CalculatorStep::kReopen, 30, 29, "7300"},
      {key::kRight, CalculatorStep::kReopen, 55, 1, "4d00"},
      {key::kCtrlRight, CalculatorStep::kReopen, 1, 2, "7400"},
      {'x', CalculatorStep::kContinue, 1, 1, "X"},
      {key::kF1, CalculatorStep::kContinue, 1, 1, "3b00"},
  };
  for (const auto& c : cases) {
    CalculatorState s;
    s.column = static_cast<int16_t>(c.column_before);
    EXPECT_EQ(ApplyCalculatorKey(&s, c.key), c.step) << c.key;
    EXPECT_EQ(s.column, c.column_after) << c.key;
    EXPECT_EQ(s.last_key, c.last_key) << c.key;
  }
}

TEST(CalculatorKeysTest, PictureIsAlways22Wide) {
  EXPECT_EQ(DisplayPicture(false, 0), "-Z,ZZZ,ZZZ,ZZZ,ZZZ,ZZ9");
  EXPECT_EQ(DisplayPicture(true, 2), "-ZZ,ZZZ,ZZZ,ZZZ,ZZ9.99");
  EXPECT_EQ(DisplayPicture(true, 0), "-,ZZZ,ZZZ,ZZZ,ZZZ,ZZ9.");
  for (int d = 0; d <= kShownDigits; ++d) {
    EXPECT_EQ(DisplayPicture(true, d).size(), 22u);
    EXPECT_EQ(DisplayPicture(false, d).size(), 22u);
  }
}

}  // namespace
}  // namespace qav
