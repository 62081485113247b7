/*
 * A last-in, first-out stack of texts in one string, each item followed by its length as two
 * little-endian bytes, which PopText reads from the end.
 */
#include "screen/text_stack.h"

#include <cstdint>

#include "platform/bytes.h"

namespace qav {
namespace {

constexpr size_t kMaxItem = 32767;

std::string& Stack() {
  static std::string stack;
  return stack;
}

}  // namespace

void PushText(std::string_view item) {
  // Longer items are cut so the length stays a non-negative 16-bit value.
  if (item.size() > kMaxItem) item = item.substr(0, kMaxItem);
  std::string& s = Stack();
  s.append(item);
  AppendLittleEndian16(static_cast<uint16_t>(item.size()), &s);
}

std::string PopText() {
  std::string& s = Stack();
  if (s.size() < 2) {
    s.clear();
    return {};
  }
  const auto n = static_cast<int16_t>(ReadLittleEndian16(s.data() + s.size() - 2));
  if (n < 0 || static_cast<size_t>(n) + 2 > s.size()) {
    s.clear();
    return {};
  }
  std::string item = s.substr(s.size() - 2 - n, static_cast<size_t>(n));
  s.resize(s.size() - 2 - n);
  return item;
}

void ResetTextStack() { Stack().clear(); }

}  // namespace qav
