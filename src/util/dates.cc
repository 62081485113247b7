#include "util/dates.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "platform/clock.h"
#include "util/language.h"
#include "util/packed_digits.h"
#include "util/text.h"
#include "util/user_setting.h"

namespace qav {
namespace {

constexpr int kMaxPart = std::numeric_limits<int16_t>::max();
// Years decoded from packed bytes are kept below this, so that day counts of
// dates of any length stay in 64-bit arithmetic.
constexpr int64_t kYearCap = 1000000000;

struct DateSettings {
  KeptUserSetting<1> separator;  // DatCaracter
  KeptUserSetting<3> order;      // DatOrdre
};

DateSettings& Settings() {
  static DateSettings settings;
  return settings;
}

// The century window: a year typed with two digits stands for one of the
// years from 50 before this year to 49 after it, and DateToEditText writes
// exactly these years with two digits, so that they read back the same.
constexpr int kWindowBehind = 50;
constexpr int kWindowAhead = 49;

int CurrentYear() { return Now().year; }

// A year typed short, put in this century and moved once by a hundred
// years toward the window (a three-digit year may still lie outside it).
int64_t IntoCenturyWindow(int64_t typed_year) {
  const int current = CurrentYear();
  int64_t year = typed_year + 100 * (current / 100);
  if (year - current > kWindowAhead) {
    year -= 100;
  } else if (current - year > kWindowBehind) {
    year += 100;
  }
  return year;
}

bool InCenturyWindow(int64_t year) {
  const int current = CurrentYear();
  return year >= current - kWindowBehind && year <= current + kWindowAhead;
}

int64_t FloorMod(int64_t a, int64_t m) {
  int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// The number of a part: leading blanks skipped, then the digits up to the
// first other character; nothing readable is 0. False when it does not fit
// in 16 bits.
bool ReadPart(std::string_view text, int* value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > kMaxPart) return false;
  }
  *value = static_cast<int>(v);
  return true;
}

struct TypedDate {
  int day = 0, month = 0, year = 0;
  std::string_view year_text;  // trimmed
};

// The year a typed date stands for: one typed with up to three digits goes
// into the century window when the day and month are given, any other is
// taken as typed. ParseDateText stores this year and IsValidDateText
// checks it, so that a date accepted is a date stored.
int64_t YearOf(const TypedDate& typed) {
  if (typed.day > 0 && typed.month > 0 && typed.year_text.size() <= 3) {
    return IntoCenturyWindow(typed.year);
  }
  return typed.year;
}

// The reading shared by ParseDateText and IsValidDateText.
bool ReadTypedDate(std::string_view text, TypedDate* date) {
  size_t part_start = 0;
  int counter = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ' || (c >= '0' && c <= '9')) continue;
    if (c != '.' && c != '/' && c != '-') return false;
    std::string_view part = text.substr(part_start, i - part_start);
    if (counter == 1) {
      if (!ReadPart(part, &date->day)) return false;
    } else if (counter == 2) {
      if (!ReadPart(part, &date->month)) return false;
    } else {
      return false;
    }
    ++counter;
    part_start = i + 1;
  }
  std::string_view last = text.substr(part_start);
  if (counter == 1) {
    // DDMMYY... without separators.
    if (!ReadPart(text.substr(0, 2), &date->day)) return false;
    if (!ReadPart(text.size() > 2 ? text.substr(2, 2) : std::string_view(), &date->month)) {
      return false;
    }
    last = text.size() > 4 ? text.substr(4) : std::string_view();
  } else if (counter != 3) {
    return false;
  }
  if (!ReadPart(last, &date->year)) return false;
  date->year_text = TrimBlanks(last);
  return true;
}

struct DecodedDate {
  int64_t year = 0;  // capped at kYearCap
  std::string year_digits;
  int month = 0, day = 0;
};

int ByteNumber(unsigned char b) { return b & 127; }

// Day from the last byte, month from the one before, year from the rest.
DecodedDate DecodeDate(std::string_view date) {
  DecodedDate d;
  size_t n = date.size();
  if (n >= 1) d.day = ByteNumber(static_cast<unsigned char>(date[n - 1]));
  if (n >= 2) d.month = ByteNumber(static_cast<unsigned char>(date[n - 2]));
  if (n > 2) d.year_digits = UnpackDigits(date.substr(0, n - 2));
  for (char c : d.year_digits) {
    d.year = std::min<int64_t>(d.year * 10 + (c - '0'), kYearCap);
  }
  return d;
}

// The last `width` characters of the digits left-padded with "0".
std::string PadDigits(std::string_view digits, int width) {
  if (width <= 0) return {};
  size_t w = static_cast<size_t>(width);
  if (digits.size() >= w) return std::string(digits.substr(digits.size() - w));
  return std::string(w - digits.size(), '0') + std::string(digits);
}

LeapRule RuleForYear(int64_t year) {
  return year >= 1582 ? LeapRule::kGregorian : LeapRule::kJulian;
}

bool IsLeap(int64_t year, LeapRule rule) {
  if (FloorMod(year, 4) != 0) return false;
  if (rule == LeapRule::kJulian) return true;
  return FloorMod(year, 100) != 0 || FloorMod(year, 400) == 0;
}

int MonthLength(int64_t month, bool leap) {
  int length = 30 + static_cast<int>(FloorMod(1 + FloorMod(month + 1, 9), 2));
  if (month == 2) length -= leap ? 1 : 2;
  return length;
}

// Leap years among 1..n (n >= 0) under each rule.
int64_t JulianLeapsUpTo(int64_t n) { return n / 4; }
int64_t GregorianLeapsUpTo(int64_t n) { return n / 4 - n / 100 + n / 400; }

// Leap years in [first, last], 1 <= first, by the rule of each year.
int64_t LeapYearsBetween(int64_t first, int64_t last) {
  if (first > last) return 0;
  int64_t count = 0;
  int64_t julian_last = std::min<int64_t>(last, 1581);
  if (first <= julian_last) count += JulianLeapsUpTo(julian_last) - JulianLeapsUpTo(first - 1);
  int64_t gregorian_first = std::max<int64_t>(first, 1582);
  if (gregorian_first <= last) {
    count += GregorianLeapsUpTo(last) - GregorianLeapsUpTo(gregorian_first - 1);
  }
  return count;
}

int64_t MonthsLength(int64_t year, int first_month, int last_month) {
  bool leap = IsLeap(year, RuleForYear(year));
  int64_t days = 0;
  for (int m = first_month; m <= last_month; ++m) days += MonthLength(m, leap);
  return days;
}

int64_t DayCount(const DecodedDate& a, const DecodedDate& b) {
  int64_t days = 0;
  if (a.year < b.year) {
    days += 365 * (b.year - a.year - 1) + LeapYearsBetween(a.year + 1, b.year - 1);
    days += MonthsLength(a.year, a.month, 12);
    days += MonthsLength(b.year, 1, b.month - 1);
  } else {
    days += MonthsLength(a.year, a.month, b.month - 1);
  }
  return days + b.day - a.day;
}

// Month names, ten characters a slot, code page 850.
struct DateWords {
  std::string_view months;
  std::string_view before_month;
  std::string_view before_vowel_month;
  std::string_view before_other;
};

constexpr DateWords kSpanish = {
    "enero     febrero   marzo     abril     mayo      junio     "
    "julio     agosto    septiembreoctubre   noviembre diciembre ",
    " de ", " de ", " de "};
constexpr DateWords kGalician = {
    "janeiro   fevereiro mar\x87o     abril     maio      junho     "
    "julho     agosto    setembro  outubro   novembro  dezembro  ",
    " de ", " de ", " do "};
constexpr DateWords kAranese = {
    "g\x8Ar       hereu\x8Ar   mar\x87      abriu     mai       junh      "
    "junhsega  agost     seteme    octobre   noveme    deseme    ",
    " de ", " d'", " deth "};
constexpr DateWords kCatalan = {
    "gener     febrer    mar\x87      abril     maig      juny      "
    "juliol    agost     setembre  octubre   novembre  desembre  ",
    " de ", " d'", " del "};
constexpr size_t kMonthSlot = 10;
static_assert(kSpanish.months.size() == 12 * kMonthSlot);
static_assert(kGalician.months.size() == 12 * kMonthSlot);
static_assert(kAranese.months.size() == 12 * kMonthSlot);
static_assert(kCatalan.months.size() == 12 * kMonthSlot);

constexpr PerLanguage<const DateWords*> kDateWords = {
    .catalan = &kCatalan, .galician = &kGalician, .aranese = &kAranese, .spanish = &kSpanish};

std::string_view MonthSlot(const DateWords& language, int month) {
  return language.months.substr((month - 1) * kMonthSlot, kMonthSlot);
}

bool StartsWithVowel(std::string_view name) {
  if (name.empty()) return false;
  char c = AsciiUpper(name[0]);
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// The value of two unpacked digits.
int DigitPairValue(std::string_view digits) { return (digits[0] - '0') * 10 + (digits[1] - '0'); }

}  // namespace

int DaysInMonth(int month, int year, LeapRule rule) {
  return MonthLength(month, IsLeap(year, rule));
}

PackedDate ParseDateText(std::string_view text) {
  TypedDate typed;
  if (!ReadTypedDate(text, &typed)) return PackedDate(kZeroDate);
  return PackDigits(ZeroPad(YearOf(typed), 4) + ZeroPad(typed.month, 2) + ZeroPad(typed.day, 2));
}

bool IsValidDateText(std::string_view text) {
  TypedDate typed;
  if (!ReadTypedDate(text, &typed)) return false;
  const int64_t year = YearOf(typed);
  int64_t v = year * 10000 + typed.month * 100 + typed.day;
  if (v > 15821004 && v < 15821015) return false;
  if (typed.month < 1 || typed.month > 12) return false;
  return typed.day >= 1 &&
         typed.day <= MonthLength(typed.month, IsLeap(year, LeapRule::kGregorian));
}

std::string DateToEditText(std::string_view date) {
  DecodedDate d = DecodeDate(date);
  if (d.day == 0 && d.month == 0) return {};
  std::string text = ZeroPad(d.day, 2) + ZeroPad(d.month, 2);
  if (InCenturyWindow(d.year)) {
    text += ZeroPad(d.year % 100, 2);
  } else {
    text += PadDigits(d.year_digits, 4);
  }
  return text;
}

int32_t DateDiff(std::string_view a, std::string_view b, char unit) {
  // std::string_view compares bytes as unsigned char.
  if (b < a) std::swap(a, b);
  if (a == b) return 0;
  DecodedDate first = DecodeDate(a);
  DecodedDate last = DecodeDate(b);
  int64_t result = 0;
  switch (AsciiUpper(unit)) {
    case 'D':
      result = DayCount(first, last);
      break;
    case 'M':
      result = (last.year - first.year) * 12 + last.month - first.month;
      break;
    case 'A':
      result = last.year - first.year;
      if (last.month < first.month || (last.month == first.month && last.day < first.day)) {
        --result;
      }
      break;
    default:
      return 0;
  }
  return static_cast<int32_t>(
      std::clamp<int64_t>(result, 0, std::numeric_limits<int32_t>::max()));
}

int16_t WeekdayOf(std::string_view date) {
  DecodedDate d = DecodeDate(date);
  std::string new_year(date.substr(0, 2));
  new_year += PackDigits("0101");
  int64_t n = int64_t{DateDiff(date, new_year, 'D')} - 1;
  int64_t y = d.year - 1;
  int64_t weekday;
  if (date < std::string_view(PackDigits("15821005"))) {
    weekday = FloorMod(FloorMod(y + y / 4, 7) + 6 + n, 7) + 1;
  } else {
    weekday = FloorMod(FloorMod(y + y / 4 - y / 100 + y / 400, 7) + 1 + n, 7) + 1;
  }
  return static_cast<int16_t>(weekday);
}

std::string FormatDate(std::string_view date, int16_t style, std::string_view parts) {
  DateSettings& settings = Settings();
  const char separator = settings.separator.Value("DatCaracter", "/").front();
  const std::string_view order = settings.order.Value("DatOrdre", "DMA");

  std::string digits = UnpackDigits(date);
  digits.resize(8, '0');
  std::string year = digits.substr(0, 4);
  if (style == -1) return year + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);

  const DateWords& language = *kDateWords.For(OperatorLanguage());
  int month_number = DigitPairValue(std::string_view(digits).substr(4, 2));
  int day_number = DigitPairValue(std::string_view(digits).substr(6, 2));
  std::string month = std::to_string(month_number);
  std::string day = std::to_string(day_number);
  bool month_named = style > 0 && month_number >= 1 && month_number <= 12;

  const std::string upper_parts = AsciiUpperText(parts);
  auto wanted = [&](char letter) { return upper_parts.find(letter) != std::string::npos; };

  std::string text;
  if (month_number != 0 || day_number != 0) {
    for (char letter : order) {
      if ((letter != 'D' && letter != 'M' && letter != 'A') || !wanted(letter)) continue;
      std::string piece;
      if (letter == 'D') {
        piece = day;
      } else if (letter == 'A') {
        piece = year;
      } else if (!month_named) {
        piece = month;
      } else if (style >= 2) {
        piece = std::string(TrimTrailingBlanks(MonthSlot(language, month_number)));
      } else {
        piece = std::string(MonthSlot(language, month_number).substr(0, 3));
      }
      if (!text.empty()) {
        if (style < 2) {
          text += separator;
        } else if (letter == 'M') {
          text += StartsWithVowel(piece) ? language.before_vowel_month : language.before_month;
        } else {
          text += language.before_other;
        }
      }
      text += piece;
    }
  }

  if (style == 0 || style == 1) {
    int64_t width = static_cast<int64_t>(parts.size()) - 1;
    if (wanted('M')) width += style + 2;
    if (wanted('A')) width += 4;
    if (wanted('D')) width += 2;
    text.resize(static_cast<size_t>(std::max<int64_t>(width, 0)), ' ');
  }
  return text;
}

// A date's slot comes from its day, month and the last bits of its year's
// pair of digits, so the dates of eight consecutive years of one century
// never share one.
constexpr size_t kDateSlots = 8 * 16 * 32;

DateTextCache::DateTextCache(int16_t style, std::string_view parts)
    : style_(style), parts_(parts), slots_(kDateSlots) {}

std::string_view DateTextCache::Text(std::string_view date) {
  if (date.size() != 4) {
    other_ = FormatDate(date, style_, parts_);
    return other_;
  }
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(date[i])); };
  const uint32_t key = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
  Slot& slot = slots_[(byte(1) & 7) << 9 | (byte(2) & 15) << 5 | (byte(3) & 31)];
  if (!slot.used || slot.date != key) {
    slot.date = key;
    slot.used = true;
    slot.text = FormatDate(date, style_, parts_);
  }
  return slot.text;
}

std::string ZeroPad(int64_t value, int width) {
  // The magnitude as unsigned, so that the most negative value has one too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return PadDigits(std::to_string(magnitude), width);
}

void ResetDateSettings() { Settings() = DateSettings{}; }

}  // namespace qav
