/*
 * Builds a key's value by joining its segments' record bytes. Turns a value into its collation
 * form segment by segment, with `at` holding the offset in the value where each segment begins.
 */
#include "recman/key_collation.h"

#include <algorithm>

namespace qav {

std::string KeyValue(const FileDefinition& definition, int key, std::string_view record) {
  std::string value;
  for (const KeySegment& segment : definition.keys[key].segments) {
    // Positions count from 1, hence the - 1.
    value.append(record.substr(segment.position - 1, segment.length));
  }
  return value;
}

std::string CollationForm(const FileDefinition& definition, int key, std::string_view value) {
  std::string form(value);
  size_t at = 0;
  for (const KeySegment& segment : definition.keys[key].segments) {
    const size_t end = at + segment.length;
    if (segment.flags & kSegmentBinary) {
      // Short binary values are zero-padded, then reversed. For example, a 4-byte segment given 01
      // 02 becomes 01 02 00 00, then 00 00 02 01.
      if (form.size() < end) form.resize(end, '\0');
      std::reverse(form.begin() + static_cast<std::ptrdiff_t>(at),
                   form.begin() + static_cast<std::ptrdiff_t>(end));
    } else if (segment.flags & kSegmentAlternate) {
      // Translation stops where the value ends, so a short prefix is not lengthened.
      for (size_t i = at; i < end && i < form.size(); ++i) {
        form[i] = static_cast<char>(definition.alternate_table[static_cast<uint8_t>(form[i])]);
      }
    }
    at = end;
  }
  return form;
}

}  // namespace qav
