/*
 * Tests DecodeInput, which turns terminal bytes into ConsoleEvents. It handles plain characters
 * and control keys, UTF-8 mapped to single-byte codes, Esc as an Alt prefix, CSI and SS3 sequences
 * with modifier parameters, keys reported by code point, and SGR and legacy mouse reports. Its
 * second argument says whether the input has ended. When it has, every byte must be used. When
 * more may come, an unfinished sequence at the end is held back, and the return value counts only
 * the bytes used. Most tests are tables of bytes against the events expected.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qav {

// Google Test finds PrintTo in ConsoleEvent's namespace, so failure messages show events readably.
// A key prints its character and its scan code in hex before switching back to decimal.
void PrintTo(const ConsoleEvent& e, std::ostream* os) {
  switch (e.kind) {
    case EventKind::kNone: *os << "none"; return;
    case EventKind::kKey:
      *os << "key(char " << int{e.character} << ", scan 0x" << std::hex << int{e.scan} << std::dec;
      break;
    case EventKind::kClick: *os << "click(buttons " << e.buttons; break;
    case EventKind::kWheel: *os << "wheel(" << int{e.wheel}; break;
    case EventKind::kResize: *os << "resize("; break;
  }
  *os << ", mods " << e.modifiers << ", row " << e.row << ", col " << e.column << ")";
}

namespace {

using Events = std::vector<ConsoleEvent>;

// Key builds a character event and Ext an extended key by scan code, each with optional modifiers.
ConsoleEvent Key(uint8_t c, uint16_t mods = 0) { return ConsoleEvent::Char(c, mods); }
ConsoleEvent Ext(uint8_t scan_code, uint16_t mods = 0) { return ConsoleEvent::Extended(scan_code, mods); }

const std::string kEsc = "\x1b";
// CSI is Esc followed by '[', and SS3 is Esc followed by 'O'.
const std::string kCsi = "\x1b[";
const std::string kSs3 = "\x1bO";

struct Case {
  std::string bytes;
  Events expected;
};

// Decodes the whole input as the end of what arrived.
Events DecodeAll(const std::string& bytes) {
  Events events;
  // With the input marked as ended, every byte must be used.
  EXPECT_EQ(DecodeInput(bytes, true, &events), bytes.size()) << "input not all used";
  return events;
}

void ExpectTable(const std::vector<Case>& table) {
  for (const Case& c : table) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(DecodeAll(c.bytes), c.expected);
  }
}

TEST(KeyDecoderTest, CharactersAndControlKeys) {
  // CR and LF both give Enter (13), and DEL and BS both give 8. Other control bytes keep their
  // value and gain Ctrl, and NUL gives no event at all.
  ExpectTable({
      {"a", {Key('a')}},
      {"Z", {Key('Z')}},
      {" ~", {Key(' '), Key('~')}},
      {"\r", {Key(13)}},
      {"\n", {Key(13)}},
      {"\t", {Key(9)}},
      {"\x7f", {Key(8)}},
      {"\x08", {Key(8)}},
      {"\x03", {Key(3, kLeftCtrl)}},   // Ctrl+C
      {"\x16", {Key(22, kLeftCtrl)}},  // Ctrl+V
      {"\x19", {Key(25, kLeftCtrl)}},  // Ctrl+Y
      {"\x1a", {Key(26, kLeftCtrl)}},  // Ctrl+Z
      {std::string(1, '\0'), {}},      // Ctrl+Space: no key
  });
}

TEST(KeyDecoderTest, Utf8BecomesCodePage850) {
  // Each multi-byte character becomes a single-byte code. Characters with no code, such as the
  // euro sign or an emoji, give no event, and the bytes after them still decode.
  ExpectTable({
      {"\xc3\xa9", {Key(0x82)}},          // é
      {"\xc3\x87", {Key(0x80)}},          // Ç
      {"\xc3\xb1", {Key(0xA4)}},          // ñ
      {"\xc2\xb7", {Key(0xFA)}},          // middle dot (l·l)
      {"\xe2\x95\x94", {Key(0xC9)}},      // ╔
      {"\xe2\x82\xac", {}},               // € has no code: dropped
      {"\xf0\x9f\x98\x80x", {Key('x')}},  // emoji dropped, the rest kept
      {"a\xc3\xa0" "b", {Key('a'), Key(0x85), Key('b')}},  // à between letters
  });
}

TEST(KeyDecoderTest, EscAndAltPrefix) {
  // Esc before a letter becomes an extended key with Alt whose scan code is the letter's key, so
  // 'x' gives 0x2D, and an uppercase letter adds Shift. Digits run 1 to 0 as 0x78 to 0x81. Other
  // characters keep their code and gain Alt. A CSI or SS3 cut off at the end is read as Alt with
  // '[' or 'O'.
  ExpectTable({
      {kEsc, {Key(27)}},
      {kEsc + kEsc, {Key(27), Key(27)}},
      {kEsc + "x", {Ext(0x2D, kLeftAlt)}},  // calculator
      {kEsc + "c", {Ext(0x2E, kLeftAlt)}},  // calendar
      {kEsc + "e", {Ext(0x12, kLeftAlt)}},
      {kEsc + "q", {Ext(0x10, kLeftAlt)}},
      {kEsc + "a", {Ext(0x1E, kLeftAlt)}},
      {kEsc + "m", {Ext(0x32, kLeftAlt)}},
      {kEsc + "z", {Ext(0x2C, kLeftAlt)}},
      {kEsc + "X", {Ext(0x2D, kLeftAlt | kLeftShift)}},
      {kEsc + "1", {Ext(0x78, kLeftAlt)}},
      {kEsc + "9", {Ext(0x80, kLeftAlt)}},
      {kEsc + "0", {Ext(0x81, kLeftAlt)}},
      {kEsc + "-", {Key('-', kLeftAlt)}},
      {kEsc + "\x7f", {Key(8, kLeftAlt)}},
      {kEsc + "\r", {Key(13, kLeftAlt)}},
      {kEsc + "\x18", {Key(24, kLeftCtrl | kLeftAlt)}},
      {kEsc + "\xc3\xa9", {Key(0x82, kLeftAlt)}},
      // Cut short at the end of the input: Alt + the letter it stands for.
      {kCsi, {Key('[', kLeftAlt)}},
      {kSs3, {Ext(0x18, kLeftAlt | kLeftShift)}},
  });
}

TEST(KeyDecoderTest, CursorBlock) {
  // CSI and SS3 share the letter forms. In the numbered forms with '~', 1 and 7 give Home, 4 and 8
  // End, 2 Ins, 3 Del, 5 PgUp and 6 PgDn. E, G and SS3 u give kCenter.
  ExpectTable({
      {kCsi + "A", {Ext(scan::kUp)}},
      {kCsi + "B", {Ext(scan::kDown)}},
      {kCsi + "C", {Ext(scan::kRight)}},
      {kCsi + "D", {Ext(scan::kLeft)}},
      {kCsi + "H", {Ext(scan::kHome)}},
      {kCsi + "F", {Ext(scan::kEnd)}},
      {kSs3 + "A", {Ext(scan::kUp)}},
      {kSs3 + "D", {Ext(scan::kLeft)}},
      {kSs3 + "H", {Ext(scan::kHome)}},
      {kSs3 + "F", {Ext(scan::kEnd)}},
      {kCsi + "1~", {Ext(scan::kHome)}},
      {kCsi + "7~", {Ext(scan::kHome)}},
      {kCsi + "4~", {Ext(scan::kEnd)}},
      {kCsi + "8~", {Ext(scan::kEnd)}},
      {kCsi + "2~", {Ext(scan::kIns)}},
      {kCsi + "3~", {Ext(scan::kDel)}},
      {kCsi + "5~", {Ext(scan::kPgUp)}},
      {kCsi + "6~", {Ext(scan::kPgDn)}},
      {kCsi + "E", {Ext(scan::kCenter)}},
      {kCsi + "G", {Ext(scan::kCenter)}},
      {kSs3 + "u", {Ext(scan::kCenter)}},
      {kSs3 + "E", {Ext(scan::kCenter)}},
  });
}

TEST(KeyDecoderTest, CursorBlockWithModifiers) {
  // The second parameter is 1 plus a mask of 1 Shift, 2 Alt and 4 Ctrl, so 8 is all three. An
  // extra Esc in front adds Alt. The rxvt lowercase letters add Shift after CSI and Ctrl after
  // SS3. CSI Z is Shift+Tab with scan code 0x0F.
  ExpectTable({
      {kCsi + "1;2D", {Ext(scan::kLeft, kLeftShift)}},
      {kCsi + "1;3A", {Ext(scan::kUp, kLeftAlt)}},
      {kCsi + "1;5C", {Ext(scan::kRight, kLeftCtrl)}},
      {kCsi + "1;5H", {Ext(scan::kHome, kLeftCtrl)}},
      {kCsi + "1;8F", {Ext(scan::kEnd, kLeftShift | kLeftAlt | kLeftCtrl)}},
      {kCsi + "3;5~", {Ext(scan::kDel, kLeftCtrl)}},
      {kCsi + "6;2~", {Ext(scan::kPgDn, kLeftShift)}},
      {kEsc + kCsi + "A", {Ext(scan::kUp, kLeftAlt)}},  // rxvt Alt+Up
      {kCsi + "a", {Ext(scan::kUp, kLeftShift)}},       // rxvt Shift+Up
      {kSs3 + "d", {Ext(scan::kLeft, kLeftCtrl)}},      // rxvt Ctrl+Left
      {kCsi + "Z", {Ext(0x0F, kLeftShift)}},            // Shift+Tab
  });
}

TEST(KeyDecoderTest, FunctionKeys) {
  // SS3 P to S give F1-F4. The CSI numbers skip 16 and 22, so 17 is F6 and 21 is F10. The linux
  // console's CSI [ A to E give F1-F5.
  ExpectTable({
      {kSs3 + "P", {Ext(scan::kF1)}},
      {kSs3 + "Q", {Ext(scan::kF2)}},
      {kSs3 + "R", {Ext(scan::kF3)}},
      {kSs3 + "S", {Ext(scan::kF4)}},
      {kCsi + "11~", {Ext(scan::kF1)}},
      {kCsi + "14~", {Ext(scan::kF4)}},
      {kCsi + "15~", {Ext(scan::kF5)}},
      {kCsi + "17~", {Ext(scan::kF6)}},
      {kCsi + "21~", {Ext(scan::kF10)}},
      {kCsi + "23~", {Ext(scan::kF11)}},
      {kCsi + "24~", {Ext(scan::kF12)}},
      {kCsi + "[A", {Ext(scan::kF1)}},  // linux console
      {kCsi + "[C", {Ext(scan::kF3)}},
      {kCsi + "[E", {Ext(scan::kF5)}},
  });
}

TEST(KeyDecoderTest, FunctionKeysWithModifiers) {
  // The numbers 25 to 34 stand for Shift with F3 onward, for example 25 for Shift+F3 and 34 for
  // Shift+F10. The rxvt finals '$', '^' and '@' mean Shift, Ctrl and Ctrl+Shift.
  ExpectTable({
      {kCsi + "1;2P", {Ext(scan::kF1, kLeftShift)}},
      {kCsi + "1;5Q", {Ext(scan::kF2, kLeftCtrl)}},
      {kCsi + "1;3S", {Ext(scan::kF4, kLeftAlt)}},
      {kSs3 + "2P", {Ext(scan::kF1, kLeftShift)}},
      {kCsi + "15;2~", {Ext(scan::kF5, kLeftShift)}},
      {kCsi + "21;5~", {Ext(scan::kF10, kLeftCtrl)}},
      {kCsi + "24;3~", {Ext(scan::kF12, kLeftAlt)}},
      {kCsi + "25~", {Ext(scan::kF3, kLeftShift)}},  // linux console, rxvt: F13
      {kCsi + "29~", {Ext(scan::kF6, kLeftShift)}},
      {kCsi + "34~", {Ext(scan::kF10, kLeftShift)}},
      {kCsi + "23$", {Ext(scan::kF11, kLeftShift)}},  // rxvt
      {kCsi + "11^", {Ext(scan::kF1, kLeftCtrl)}},
      {kCsi + "12@", {Ext(scan::kF2, kLeftCtrl | kLeftShift)}},
      {kEsc + kSs3 + "P", {Ext(scan::kF1, kLeftAlt)}},
  });
}

TEST(KeyDecoderTest, KeysReportedByCodePoint) {
  // A code point with modifiers becomes the key that would have been typed: Shift+Enter keeps 13,
  // Shift+Tab becomes 0x0F, Ctrl+c becomes 3, and Alt+x matches Esc x. The 27;mods;code~ form
  // works the same way, and 233 maps like its UTF-8 character.
  ExpectTable({
      {kCsi + "13;2u", {Key(13, kLeftShift)}},
      {kCsi + "9;2u", {Ext(0x0F, kLeftShift)}},
      {kCsi + "99;5u", {Key(3, kLeftCtrl)}},
      {kCsi + "120;3u", {Ext(0x2D, kLeftAlt)}},
      {kCsi + "27;5;118~", {Key(22, kLeftCtrl)}},  // modifyOtherKeys Ctrl+V
      {kCsi + "233u", {Key(0x82)}},
  });
}

TEST(KeyDecoderTest, SgrMouse) {
  // Button bits 0, 1 and 2 give Click buttons 1, 4 and 2, and the bits 4, 8 and 16 add Shift, Alt
  // and Ctrl. Only a release (final 'm') gives a click; presses, drags and motion give nothing. 64
  // and 65 are wheel -1 and +1. The report gives the column before the row, and a coordinate of 0
  // is dropped.
  ExpectTable({
      {kCsi + "<0;10;5m", {ConsoleEvent::Click(5, 10, 1)}},
      {kCsi + "<1;10;5m", {ConsoleEvent::Click(5, 10, 4)}},
      {kCsi + "<2;3;4m", {ConsoleEvent::Click(4, 3, 2)}},
      {kCsi + "<4;1;1m", {ConsoleEvent::Click(1, 1, 1, kLeftShift)}},
      {kCsi + "<8;1;1m", {ConsoleEvent::Click(1, 1, 1, kLeftAlt)}},
      {kCsi + "<16;80;25m", {ConsoleEvent::Click(25, 80, 1, kLeftCtrl)}},
      {kCsi + "<0;10;5M", {}},  // press
      {kCsi + "<0;10;5M" + kCsi + "<0;10;5m", {ConsoleEvent::Click(5, 10, 1)}},
      {kCsi + "<32;10;5M", {}},  // drag
      {kCsi + "<35;10;5M", {}},  // motion
      {kCsi + "<64;10;5M", {ConsoleEvent::Wheel(-1, 5, 10)}},
      {kCsi + "<65;10;5M", {ConsoleEvent::Wheel(1, 5, 10)}},
      {kCsi + "<0;0;5m", {}},  // outside any cell
  });
}

TEST(KeyDecoderTest, LegacyMouse) {
  // Each of the three bytes is its value minus 32: 0x20 is button 0, a press; 0x23 is 3, a
  // release; 0x60 is 64, the wheel. 0x2A gives column 10 and 0x25 gives row 5.
  ExpectTable({
      {kCsi + "M" + "\x20\x2a\x25", {}},                               // press left at 10,5
      {kCsi + "M" + "\x23\x2a\x25", {ConsoleEvent::Click(5, 10, 1)}},  // release
      {kCsi + "M" + "\x60\x2a\x25", {ConsoleEvent::Wheel(-1, 5, 10)}},
  });
}

TEST(KeyDecoderTest, UnknownAndMalformedInputIsSkipped) {
  // Unknown sequences are dropped without swallowing the byte that follows. A control character or
  // a new CSI breaks off a sequence and is decoded itself. Stray and broken UTF-8 bytes are
  // dropped, and a run of 40 digits is rejected as too long.
  ExpectTable({
      {kCsi + "999~x", {Key('x')}},
      {kCsi + "?1;2c" + "x", {Key('x')}},    // a device report
      {kCsi + "I" + kCsi + "O", {}},         // focus reports
      {kCsi + "200~x", {Key('x')}},          // paste bracket
      {kCsi + "[Z", {}},
      {kSs3 + "z", {}},
      {kCsi + "1;\x03", {Key(3, kLeftCtrl)}},  // broken off by a control character
      {kCsi + "1" + kCsi + "B", {Ext(scan::kDown)}},
      {"\xff\x80" "a", {Key('a')}},
      {"\xc3(", {Key('(')}},
      {"\xe2\x95", {}},  // cut short at the end
      {kCsi + "1;5", {}},
      {kCsi + std::string(40, '1') + "~a", {Key('a')}},  // too long to be a key
  });
}

TEST(KeyDecoderTest, MixedStream) {
  EXPECT_EQ(DecodeAll("ab" + kCsi + "Ac" + kEsc + "x" + kCsi + "<0;2;3m\r"),
            (Events{Key('a'), Key('b'), Ext(scan::kUp), Key('c'), Ext(0x2D, kLeftAlt),
                    ConsoleEvent::Click(3, 2, 1), Key(13)}));
}

TEST(KeyDecoderTest, IncompleteSequencesWaitForMore) {
  struct Incomplete {
    std::string bytes;
    size_t used;
    size_t events;
  };
  // Each row gives the bytes used and the events produced with more input to come. "ab" plus an
  // open CSI uses 2 bytes for 2 events, and é followed by a lone lead byte uses 2 bytes for 1
  // event.
  const std::vector<Incomplete> table = {
      {kEsc, 0, 0},
      {kEsc + kEsc, 0, 0},
      {kCsi, 0, 0},
      {kCsi + "1;5", 0, 0},
      {kCsi + "<0;10", 0, 0},
      {kCsi + "M\x20", 0, 0},
      {kCsi + "[", 0, 0},
      {kSs3, 0, 0},
      {kSs3 + "2", 0, 0},
      {"\xc3", 0, 0},
      {kEsc + "\xe2\x95", 0, 0},
      {"ab" + kCsi + "1", 2, 2},
      {"\xc3\xa9" "\xe2", 2, 1},
  };
  for (const Incomplete& c : table) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    Events events;
    EXPECT_EQ(DecodeInput(c.bytes, false, &events), c.used);
    EXPECT_EQ(events.size(), c.events);
  }
}

// Each sequence, cut at every byte and fed in two parts as a terminal might
// deliver it, decodes as it does in one piece.
TEST(KeyDecoderTest, SplitInputDecodesAsWhole) {
  const std::vector<std::string> sequences = {
      kCsi + "1;5C", kSs3 + "P",        "\xc3\xa9",     kCsi + "<0;10;5m",
      kEsc + "x",    kCsi + "15;2~",    kEsc + kCsi + "A", kCsi + "[B",
      kCsi + "M#*%", kEsc + "\xc3\xa9", kCsi + "Z",     kCsi + "27;5;118~",
  };
  for (const std::string& seq : sequences) {
    const Events whole = DecodeAll(seq);
    ASSERT_EQ(whole.size(), 1u) << testing::PrintToString(seq);
    for (size_t cut = 1; cut < seq.size(); ++cut) {
      SCOPED_TRACE(testing::PrintToString(seq) + " cut at " + std::to_string(cut));
      std::string buffer = seq.substr(0, cut);
      Events events;
      const size_t used = DecodeInput(buffer, false, &events);
      // Each sequence gives one event only at its last byte, so the first part must be held back
      // whole. The next line then does what a caller does: it joins the unused bytes to the rest.
      EXPECT_EQ(used, 0u);
      buffer = buffer.substr(used) + seq.substr(cut);
      EXPECT_EQ(DecodeInput(buffer, false, &events), buffer.size());
      EXPECT_EQ(events, whole);
    }
  }
}

// However the input is cut, a call that is told the input has ended uses it
// all, and one that waits for more holds back no more than one short
// sequence.
TEST(KeyDecoderTest, NeverStalls) {
  // The stream mixes complete keys with a CSI of 50 semicolons, a mouse report, a double Esc, a
  // stray 0xFF and an unfinished CSI, so cuts fall inside every kind of sequence.
  const std::string stream = "x" + kCsi + "1;5C" + kCsi + std::string(50, ';') + "q" + kCsi +
                             "<0;10;5m\xc3\xa9" + kEsc + kEsc + kSs3 + "P" + kCsi + "M#*%" +
                             "\xff" + kCsi + "99" + kEsc + "x";
  for (size_t length = 0; length <= stream.size(); ++length) {
    SCOPED_TRACE(length);
    const std::string prefix = stream.substr(0, length);
    Events events;
    EXPECT_EQ(DecodeInput(prefix, true, &events), prefix.size());
    events.clear();
    // No more than 34 bytes may be held back, so a cut inside the 50-semicolon run must have been
    // given up as too long, not held.
    EXPECT_LE(prefix.size() - DecodeInput(prefix, false, &events), 34u);
  }
}

}  // namespace
}  // namespace qav
