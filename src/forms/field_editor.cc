#include "forms/field_editor.h"

#include <algorithm>
#include <vector>

#include "forms/key_reader.h"
#include "platform/console.h"
#include "platform/system.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/windows.h"
#include "util/text.h"

namespace qav {
namespace {

// Code page 850 bytes the console draws as ◄ and ►.
constexpr char kLeftMarker = 0x11;
constexpr char kRightMarker = 0x10;
constexpr std::string_view kWordSeparators = " ,.;:";

struct FieldEditorState {
  std::string options;  // the option list of the next edits
};

FieldEditorState& State() {
  static FieldEditorState state;
  return state;
}

struct OptionEntry {
  std::string code;
  std::string description;
};

// Each entry starts at a "|"; its code runs to the first "," within the
// entry, its description from there to the next "|" (an entry without a
// comma is all code). Anything before the first "|" belongs to no entry.
std::vector<OptionEntry> ParseOptions(std::string_view options) {
  std::vector<OptionEntry> entries;
  size_t start = options.find('|');
  while (start != std::string_view::npos) {
    const size_t next = options.find('|', start + 1);
    std::string_view entry = options.substr(start + 1, next == std::string_view::npos
                                                           ? std::string_view::npos
                                                           : next - start - 1);
    const size_t comma = entry.find(',');
    OptionEntry e;
    e.code = std::string(entry.substr(0, comma));
    if (comma != std::string_view::npos) e.description = std::string(entry.substr(comma + 1));
    entries.push_back(std::move(e));
    start = next;
  }
  return entries;
}

// The text padded with blanks, or cut, to the width.
std::string PadTo(std::string_view text, size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

// The position after the text's last non-blank character (1 when blank).
int16_t AfterLastNonBlank(std::string_view text) {
  return static_cast<int16_t>(TrimTrailingBlanks(text).size() + 1);
}

bool IsSeparator(char c) { return kWordSeparators.find(c) != std::string_view::npos; }

// One edit in progress.
struct Field {
  FieldEdit* edit = nullptr;
  int width = 1;    // characters per line
  int end_pos = 1;  // length + 1
  int lines = 1;    // screen lines the text takes
  std::vector<OptionEntry> entries;  // empty for a plain field
  size_t current = 0;                // the selected entry
  int description_width = 0;
  bool redraw = true;

  bool IsOption() const { return !entries.empty(); }
  int length() const { return static_cast<int>(edit->text.size()); }
  char& At(int position) { return edit->text[static_cast<size_t>(position - 1)]; }
};

Field StartField(FieldEdit* edit) {
  Field f;
  f.edit = edit;
  if (edit->row == 0 || edit->column == 0) {
    // The cursor is absolute; the field's place is relative to the window.
    const WindowRect w = CurrentWindow();
    const bool in_window = WindowDepth() > 0;
    if (edit->row == 0) edit->row = static_cast<int16_t>(CursorRow() - (in_window ? w.top : 0));
    if (edit->column == 0) {
      edit->column = static_cast<int16_t>(CursorColumn() - (in_window ? w.left : 0));
    }
  }
  f.width = edit->line_width > 0 ? edit->line_width : f.length() + 1;
  edit->line_width = static_cast<int16_t>(f.width);
  f.end_pos = f.length() + 1;
  f.lines = std::max(1, (f.length() + f.width - 1) / f.width);
  edit->position = static_cast<int16_t>(std::clamp<int>(edit->position, 1, f.end_pos));

  f.entries = ParseOptions(State().options);
  for (size_t i = 0; i < f.entries.size(); ++i) {
    f.description_width =
        std::max(f.description_width, static_cast<int>(f.entries[i].description.size()));
  }
  // A value is kept blank-padded to the field's length, so a code matches
  // the text it was stored as, whatever the field's length.
  for (size_t i = 0; i < f.entries.size(); ++i) {
    const std::string& code = f.entries[i].code;
    if (code.size() <= edit->text.size() && PadTo(code, edit->text.size()) == edit->text) {
      f.current = i;
      break;
    }
  }
  return f;
}

void Locate(const Field& f, int line, int offset) {
  LocateInWindow(f.edit->row + line, f.edit->column + offset);
}

void DrawMarkers(const Field& f, char left, char right) {
  LocateInWindow(f.edit->row, f.edit->column - 1);
  WriteText(std::string(1, left));
  LocateInWindow(f.edit->row, f.edit->column + f.description_width);
  WriteText(std::string(1, right));
}

void Draw(Field& f) {
  FieldEdit& e = *f.edit;
  // An option field's text is always the selected entry's code.
  if (f.IsOption()) e.text = PadTo(f.entries[f.current].code, e.text.size());
  const int16_t echo = EchoChar();
  if (f.IsOption() && echo == 0) {
    Locate(f, 0, 0);
    WriteText(PadTo(f.entries[f.current].description, static_cast<size_t>(f.description_width)));
  } else {
    for (int k = 0; k * f.width < f.length(); ++k) {
      Locate(f, k, 0);
      if (echo != 0) {
        WriteText(std::string(static_cast<size_t>(f.width - 1), static_cast<char>(echo)));
      } else {
        WriteText(std::string_view(e.text).substr(static_cast<size_t>(k * f.width),
                                                  static_cast<size_t>(f.width)));
      }
    }
  }
  f.redraw = false;
}

// Puts the cursor on the position's cell; at the end of a text that fills
// its last line, after that line rather than at the start of the next.
void PlaceCursor(const Field& f) {
  int line = (f.edit->position - 1) / f.width;
  int offset = (f.edit->position - 1) % f.width;
  if (f.edit->position == f.end_pos && offset == 0 && line > 0) {
    --line;
    offset = f.width;
  }
  Locate(f, line, offset);
}

CursorShape ShapeForMode() { return InsertToggle() ? CursorShape::kHalf : CursorShape::kFull; }

struct EditKey {
  KeyCode key = 0;
  bool click = false;
};

// Reads until a key or a click arrives. Insert is the editor's own: it
// flips the system-wide toggle and the cursor shape that shows it.
EditKey NextKey(const Field& f) {
  while (true) {
    const KeyInput in = ReadKey();
    if (in.key == key::kIns) {
      SetInsertToggle(!InsertToggle());
      if (!f.IsOption()) SetCursorShape(ShapeForMode());
      continue;
    }
    if (in.key != 0) return {in.key, false};
    if (in.buttons != 0) return {static_cast<KeyCode>(-(in.column * 100 + in.row)), true};
  }
}

void SelectNext(Field& f) {
  f.current = (f.current + 1) % f.entries.size();
  f.redraw = true;
}

void SelectPrevious(Field& f) {
  f.current = (f.current + f.entries.size() - 1) % f.entries.size();
  f.redraw = true;
}

// The next entry after the selected one (wrapping to the start) whose
// description begins with the typed character, compared without accents.
void SelectByLetter(Field& f, unsigned char typed) {
  SetUpperFolding(true);
  const std::string wanted = ToUpperText(std::string(1, static_cast<char>(typed)));
  for (size_t step = 1; step <= f.entries.size(); ++step) {
    const size_t i = (f.current + step) % f.entries.size();
    const std::string& d = f.entries[i].description;
    if (!d.empty() && ToUpperText(d.substr(0, 1)) == wanted) {
      f.current = i;
      f.redraw = true;
      break;
    }
  }
  SetUpperFolding(false);
}

void DeleteAt(Field& f, int position) {
  std::string& t = f.edit->text;
  t.erase(static_cast<size_t>(position - 1), 1);
  t.push_back(' ');
  f.redraw = true;
}

void Type(Field& f, unsigned char c) {
  FieldEdit& e = *f.edit;
  if (e.position >= f.end_pos) return;
  if (InsertToggle()) {
    if (e.text.back() != ' ') return;  // the last character would be lost
    e.text.pop_back();
    e.text.insert(static_cast<size_t>(e.position - 1), 1, static_cast<char>(c));
    f.redraw = true;
  } else {
    f.At(e.position) = static_cast<char>(c);
    if (EchoChar() == 0) {
      PlaceCursor(f);
      WriteText(std::string(1, static_cast<char>(c)));
    }
  }
  ++e.position;
}

// Ctrl+Left: the start of the word before the cursor.
void WordLeft(Field& f) {
  int p = f.edit->position - 1;
  while (p >= 1 && IsSeparator(f.At(p))) --p;
  if (p < 1) {
    f.edit->position = 1;
    return;
  }
  while (p > 1 && !IsSeparator(f.At(p - 1))) --p;
  f.edit->position = static_cast<int16_t>(p);
}

// Ctrl+Right: the start of the next word, or the end of the text.
void WordRight(Field& f) {
  int p = f.edit->position;
  while (p < f.end_pos && !IsSeparator(f.At(p))) ++p;
  while (p < f.end_pos && IsSeparator(f.At(p))) ++p;
  f.edit->position = static_cast<int16_t>(p);
}

// The clipboard's text, less its control characters and outer blanks,
// written over the text from the cursor on as far as the text reaches.
void Paste(Field& f) {
  std::string pasted;
  for (unsigned char c : ReadClipboard()) {
    if (c >= 32 && c != 127 && c != 255) pasted.push_back(static_cast<char>(c));
  }
  const std::string_view clean = TrimBlanks(pasted);
  FieldEdit& e = *f.edit;
  for (size_t i = 0; i < clean.size() && e.position + static_cast<int>(i) < f.end_pos; ++i) {
    f.At(e.position + static_cast<int>(i)) = clean[i];
  }
  if (!clean.empty()) f.redraw = true;
}

// True when the key was handled by the plain field and the edit goes on;
// false when it goes on to the end test.
bool HandlePlainKey(Field& f, KeyCode k) {
  FieldEdit& e = *f.edit;
  if ((k >= 32 && k <= 126) || (k >= 128 && k <= 254)) {
    Type(f, static_cast<unsigned char>(k));
    return true;
  }
  switch (k) {
    case key::kLeft:
      if (e.position > 1) --e.position;
      return true;
    case key::kRight:
      if (e.position < f.end_pos) ++e.position;
      return true;
    case key::kBackspace:
      if (e.position > 1) DeleteAt(f, --e.position);
      return true;
    case key::kEnd:
      e.position = AfterLastNonBlank(e.text);
      return true;
    case key::kHome:
      e.position = 1;
      return true;
    case key::kCtrlHome:
    case key::kCtrlY:
      e.text.assign(e.text.size(), ' ');
      e.position = 1;
      f.redraw = true;
      return true;
    case key::kDel:
      if (e.position < f.end_pos) DeleteAt(f, e.position);
      return true;
    case key::kUp:
    case key::kShiftTab:
      if (e.position <= f.width) return false;
      e.position = static_cast<int16_t>(e.position - f.width);
      return true;
    case key::kDown:
      if (e.position + f.width > f.end_pos) return false;
      e.position = static_cast<int16_t>(e.position + f.width);
      return true;
    case key::kCtrlLeft:
      if (e.position <= 1) return false;
      WordLeft(f);
      return true;
    case key::kCtrlRight:
      if (e.position >= f.end_pos) return false;
      WordRight(f);
      return true;
    case key::kCtrlC:
      // A masked field's content stays secret: it never reaches the
      // clipboard, which other programs read.
      if (EchoChar() == 0) WriteClipboard(TrimBlanks(e.text));
      return true;
    case key::kCtrlV:
      Paste(f);
      return true;
    default:
      return false;
  }
}

bool HandleOptionKey(Field& f, KeyCode k) {
  FieldEdit& e = *f.edit;
  if ((k >= 33 && k <= 126) || (k >= 128 && k <= 254)) {
    SelectByLetter(f, static_cast<unsigned char>(k));
    return true;
  }
  switch (k) {
    case key::kLeft:
      SelectPrevious(f);
      return true;
    case key::kRight:
    case key::kSpace:
      SelectNext(f);
      return true;
    case key::kEnd:
      e.position = AfterLastNonBlank(e.text);
      return true;
    case key::kHome:
      e.position = 1;
      return true;
    case key::kCtrlC:
      if (EchoChar() == 0) WriteClipboard(f.entries[f.current].description);
      return true;
    case key::kBackspace:
    case key::kCtrlHome:
    case key::kCtrlY:
    case key::kDel:
    case key::kCtrlV:
      return true;
    default:
      return false;
  }
}

KeyCode TranslateKey(KeyCode k) {
  if (k == key::kShiftTab) k = key::kUp;
  if (k == key::kTab) k = key::kEnter;
  if (k == key::kEnter) {
    KeyCode ignored;
    if (FindExitKey(key::kEnd, &ignored)) k = key::kEnd;
  }
  if (k == key::kCtrlF4 || k == key::kAltF4) k = key::kEsc;
  return k;
}

enum class ClickResult { kConsumed, kLeft, kRight, kOutside };

ClickResult HandleClick(Field& f, KeyCode click) {
  const int absolute = -click;
  int row = absolute % 100;
  int column = absolute / 100;
  if (WindowDepth() > 0) {
    row -= CurrentWindow().top;
    column -= CurrentWindow().left;
  }
  const FieldEdit& e = *f.edit;
  const int line = row - e.row;
  const int offset = column - e.column;
  if (f.IsOption()) {
    if (line != 0) return ClickResult::kOutside;
    if (offset == -1) return ClickResult::kLeft;
    if (offset == f.description_width) return ClickResult::kRight;
    if (offset >= 0 && offset < f.description_width) return ClickResult::kConsumed;
    return ClickResult::kOutside;
  }
  if (line < 0 || line >= f.lines || offset < 0 || offset >= f.width) return ClickResult::kOutside;
  // A click past the end of the text's last line puts the cursor at its end.
  f.edit->position = static_cast<int16_t>(std::min(line * f.width + offset + 1, f.end_pos));
  return ClickResult::kConsumed;
}

}  // namespace

void SetEditOptions(std::string_view options) { State().options = std::string(options); }

void ResetFieldEditor() { State() = FieldEditorState{}; }

void EditField(FieldEdit* edit) {
  Field f = StartField(edit);
  if (f.IsOption()) DrawMarkers(f, kLeftMarker, kRightMarker);
  SetColour("u");

  bool restart = true;
  while (true) {
    if (restart) {
      Locate(f, 0, 0);
      f.redraw = true;
      restart = false;
    }
    if (f.redraw) Draw(f);
    PlaceCursor(f);
    SetCursorShape(f.IsOption() ? CursorShape::kHidden : ShapeForMode());
    EditKey in = NextKey(f);
    SetCursorShape(CursorShape::kHidden);

    if (in.click) {
      switch (HandleClick(f, in.key)) {
        case ClickResult::kConsumed: continue;
        case ClickResult::kLeft: in = {key::kLeft, false}; break;
        case ClickResult::kRight: in = {key::kRight, false}; break;
        case ClickResult::kOutside: break;
      }
    }
    if (!in.click) {
      const bool handled = f.IsOption() ? HandleOptionKey(f, in.key) : HandlePlainKey(f, in.key);
      if (handled) continue;
      in.key = TranslateKey(in.key);
    }

    if (ExitKeyMap().empty()) {
      edit->key = in.key;
      break;
    }
    KeyCode reported;
    if (FindExitKey(in.key, &reported)) {
      edit->key = reported;
      break;
    }
    if (in.click) {
      edit->key = in.key;
      break;
    }
    restart = true;
  }

  SetColour("h");
  if (f.IsOption()) DrawMarkers(f, ' ', ' ');
  Locate(f, 0, 0);
}

}  // namespace qav
