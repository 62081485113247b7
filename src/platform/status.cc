/*
 * Turns a Status into its kind's prefix followed by its message, for diagnostics; success gives
 * the bare word OK with no message.
 */
#include "platform/status.h"

namespace qav {

std::string Status::ToString() const {
  const char* kind = "OK";
  switch (code_) {
    case Code::kOk:
      // Success returns here, so it never gets the separator or the message.
      return kind;
    case Code::kNotFound:
      kind = "Not found: ";
      break;
    case Code::kCorruption:
      kind = "Corruption: ";
      break;
    case Code::kInvalidArgument:
      kind = "Invalid argument: ";
      break;
    case Code::kIOError:
      kind = "IO error: ";
      break;
    case Code::kNotSupported:
      kind = "Not supported: ";
      break;
  }
  return kind + message_;
}

}  // namespace qav
