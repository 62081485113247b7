/*
 * Holds one lookup runner in a function-local static and passes each request to it, answering -1
 * while none is installed.
 */
#include "forms/lookup_lists.h"

#include <utility>

namespace qav {
namespace {

LookupRunner& Runner() {
  static LookupRunner runner;
  return runner;
}

}  // namespace

void InstallLookupLists(LookupRunner runner) { Runner() = std::move(runner); }

int16_t OpenLookupList(int16_t lookup) {
  const LookupRunner& runner = Runner();
  return runner ? runner(lookup) : int16_t{-1};
}

}  // namespace qav
