/*
 * Saves and restores the calculator's state as a text file, so that the calculator reopens as it
 * was left. StateLines writes the lines in the layout that ParseCalculatorState reads back. Items
 * splits a line at commas that are not inside quotes. The Read helpers check each item's form and
 * range, and a single failure marks the whole file as damaged. LoadCalculatorState falls back to
 * the initial state on any problem. SaveCalculatorState creates the terminal folder first and then
 * writes every line before committing.
 */
#include "tools/calculator_state.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "frame/session.h"
#include "platform/files.h"
#include "platform/suite_path.h"
#include "util/whole_number.h"

namespace qav {
namespace {

// Three fixed lines (position and numbers, flags, key texts) plus one line per tape slot gives 3 +
// 22 = 25, the exact line count that ParseCalculatorState demands.
constexpr int kStateLines = 3 + kTapeSlots;
// A state file is a few kilobytes; anything much longer is not one.
constexpr int64_t kMaxFileSize = 64 * 1024;
// This is the longest last-key text accepted on reading; a longer one makes the whole file count
// as damaged.
constexpr size_t kMaxKeyText = 16;
constexpr std::string_view kTapeOperators = " +-*/=%R";

// Flags are written as -1 and 0, the only two texts that ReadFlag accepts.
std::string Flag(bool on) { return on ? "-1" : "0"; }
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Each field is written in the position where ParseCalculatorState checks it, so that writing and
// reading round-trip.
std::vector<std::string> StateLines(const CalculatorState& s) {
  std::vector<std::string> lines;
  lines.push_back(std::to_string(s.column) + "," + std::to_string(s.tape_top) + "," +
                  s.display.ToText() + "," + s.accumulator.ToText());
  lines.push_back(Flag(s.clear_armed) + "," + Flag(s.typing) + "," + Flag(s.point_typed) + "," +
                  std::to_string(s.decimals));
  std::string key;  // a quote inside would end the text early
  for (char c : s.last_key) {
    if (c != '"') key += c;
  }
  lines.push_back(Quoted(key) + "," + Quoted(s.pending));
  for (const TapeSlot& slot : s.tape) {
    lines.push_back(slot.value.ToText() + "," + Flag(slot.point) + "," +
                    std::to_string(slot.decimals) + "," + Quoted(std::string(1, slot.op)));
  }
  return lines;
}

// The items of a line: separated by commas, a text in double quotes kept
// whole with its quotes.
std::vector<std::string_view> Items(std::string_view line) {
  std::vector<std::string_view> items;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // A quote toggles quoted mode, so a comma between quotes stays inside its item. The quotes
    // remain in the item for ReadText to check and strip.
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ',' && !quoted) {
      items.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  // The text after the last comma is always an item, so an empty line gives one empty item and
  // "a," gives two.
  items.push_back(line.substr(start));
  return items;
}

// A value is accepted only when ReadWholeNumber reads it as a number within low..high. Every bound
// passed in this file fits int16_t, so the cast keeps the value.
bool ReadInteger(std::string_view text, int low, int high, int16_t* out) {
  int64_t value = 0;
  if (ReadWholeNumber(text, low, high, &value) != NumberReading::kNumber) return false;
  *out = static_cast<int16_t>(value);
  return true;
}

bool ReadFlag(std::string_view text, bool* out) {
  if (text != "-1" && text != "0") return false;
  *out = text == "-1";
  return true;
}

// Opening and closing quotes are required, and the text between them must be at most max_length
// characters with no quote. The text "" reads as the empty text.
bool ReadText(std::string_view text, size_t max_length, std::string* out) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  text = text.substr(1, text.size() - 2);
  if (text.size() > max_length || text.find('"') != std::string_view::npos) return false;
  *out = std::string(text);
  return true;
}

bool ReadDecimals(std::string_view text, int16_t* out) {
  return ReadInteger(text, 0, kShownDigits, out);
}

// A slot line needs exactly four items. The operator must be a single character of kTapeOperators,
// so a quoted empty text is refused.
bool ReadTapeSlot(std::string_view line, TapeSlot* slot) {
  const std::vector<std::string_view> items = Items(line);
  std::string op;
  if (items.size() != 4 || !DecimalNumber::Parse(items[0], &slot->value) ||
      !ReadFlag(items[1], &slot->point) || !ReadDecimals(items[2], &slot->decimals) ||
      !ReadText(items[3], 1, &op) || op.size() != 1 ||
      kTapeOperators.find(op[0]) == std::string_view::npos) {
    return false;
  }
  slot->op = op[0];
  return true;
}

// Lines ended by CR LF (or LF alone); the last line may lack its end.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // The loop stops once the text is used up, so the CR LF after the last line adds no empty line:
  // the 25 lines CalculatorStateText writes read back as 25.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Makes sure the folder exists, with every folder above it.
void CreateFolder(const std::string& suite_folder) {
  if (suite_folder.empty()) return;
  std::string host = HostPath(suite_folder);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  std::error_code ignored;  // a failure shows when the file is written
  std::filesystem::create_directories(host, ignored);
}

}  // namespace

std::string CalculatorStatePath() { return Session().TerminalDir + "QAVCALC.TMP"; }

std::string CalculatorStateText(const CalculatorState& state) {
  std::string text;
  for (const std::string& line : StateLines(state)) text += line + "\r\n";
  return text;
}

bool ParseCalculatorState(std::string_view text, CalculatorState* state) {
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.size() != kStateLines) return false;
  // The fields are read into a local state that is copied out only after every line has passed, so
  // on false *state is untouched.
  CalculatorState s;

  std::vector<std::string_view> items = Items(lines[0]);
  // A column from 1 to kLastCalculatorColumn (55) keeps the 26-column window on screen. The tape
  // top runs from 2 to 23, where 23 means no slot is shown.
  if (items.size() != 4 || !ReadInteger(items[0], 1, kLastCalculatorColumn, &s.column) ||
      !ReadInteger(items[1], 2, kTapeHidden, &s.tape_top) ||
      !DecimalNumber::Parse(items[2], &s.display) ||
      !DecimalNumber::Parse(items[3], &s.accumulator)) {
    return false;
  }
  items = Items(lines[1]);
  if (items.size() != 4 || !ReadFlag(items[0], &s.clear_armed) || !ReadFlag(items[1], &s.typing) ||
      !ReadFlag(items[2], &s.point_typed) || !ReadDecimals(items[3], &s.decimals)) {
    return false;
  }
  items = Items(lines[2]);
  // Pending must be empty or one of + - * /. The empty check comes first because find of an empty
  // text always succeeds.
  if (items.size() != 2 || !ReadText(items[0], kMaxKeyText, &s.last_key) ||
      !ReadText(items[1], 1, &s.pending) ||
      (!s.pending.empty() && std::string_view("+-*/").find(s.pending) == std::string_view::npos)) {
    return false;
  }
  for (int i = 0; i < kTapeSlots; ++i) {
    if (!ReadTapeSlot(lines[3 + i], &s.tape[i])) return false;
  }
  *state = s;
  return true;
}

CalculatorState LoadCalculatorState() {
  CalculatorState state;
  BinaryFile file;
  // A missing file, an empty one, one over 64 KB or a failed read all give the default state.
  if (!file.OpenWorkFile(CalculatorStatePath(), BinaryFile::kRead)) return state;
  const int64_t size = file.Size();
  std::string text;
  if (size <= 0 || size > kMaxFileSize || !file.ReadAt(0, static_cast<size_t>(size), &text)) {
    return state;
  }
  // Damaged text gives the initial state, never a partly read one.
  if (!ParseCalculatorState(text, &state)) return CalculatorState{};
  return state;
}

bool SaveCalculatorState(const CalculatorState& state) {
  // The folder is created first and its failure is ignored, so a missing folder shows up as Open
  // failing.
  CreateFolder(Session().TerminalDir);
  WholeFileWriter writer;
  if (!writer.Open(CalculatorStatePath())) return false;
  for (const std::string& line : StateLines(state)) {
    // A failed line returns false without calling Commit.
    if (!writer.WriteLine(line)) return false;
  }
  return writer.Commit();
}

}  // namespace qav
