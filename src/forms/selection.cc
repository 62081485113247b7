/*
 * Keeps one set of report bounds in a function-local static that SetSelectionFromForm fills from
 * form 1's first four fields and Selection reads.
 */
#include "forms/selection.h"

#include "forms/form_set.h"
#include "util/dates.h"
#include "util/packed_digits.h"

namespace qav {
namespace {

SelectionBounds& Bounds() {
  static SelectionBounds bounds;
  return bounds;
}

}  // namespace

const SelectionBounds& Selection() { return Bounds(); }

bool SetSelectionFromForm() {
  SelectionBounds& b = Bounds();
  b.SelDateFrom = ParseDateText(FieldValue(1, 1));
  b.SelDateTo = ParseDateText(FieldValue(1, 2));
  b.SelCodeFrom = PackCode("0" + FieldValue(1, 3));
  b.SelCodeTo = PackCode("0" + FieldValue(1, 4));
  // Both ranges compare as byte strings. The bounds are kept even when a range is reversed.
  return b.SelCodeFrom <= b.SelCodeTo && b.SelDateFrom <= b.SelDateTo;
}

void SetSelection(const SelectionBounds& bounds) { Bounds() = bounds; }

}  // namespace qav
