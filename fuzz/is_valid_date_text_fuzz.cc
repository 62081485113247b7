// Any typed text given to IsValidDateText.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_setup.h"
#include "util/dates.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qav::SetUpForFuzzing();
  return 0;
}

// Every input, the empty one included, is the whole text; the result is ignored, so only a crash
// ends a run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qav::IsValidDateText(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
