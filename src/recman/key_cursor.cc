/*
 * Carries out the cursor's lookups over a StoredFile in one of two ways. A scan fills ahead_ with
 * up to `limit` rows, which are handed out one by one while the change stamp holds. While walking,
 * an open walk gives one row per step instead. Each lookup leaves its row in view_ and records in
 * source_ where it came from. MoveTo uses that record to decide whether the read-ahead or the walk
 * stays anchored at the new position.
 */
#include "recman/key_cursor.h"

#include <algorithm>

#include "recman/status.h"

namespace qav {
namespace {

constexpr size_t kFirstStepBatch = 8;
constexpr size_t kMaxBatch = 256;
constexpr size_t kBatchBytes = 64 * 1024;

}  // namespace

// 64 KiB divided by the record length, kept within 1 to 256. A record length of 100 gives 655,
// held to 256; a record length of 4096 gives 16.
KeyCursor::KeyCursor(StoredFile* file)
    : file_(file),
      max_batch_(std::clamp<size_t>(kBatchBytes / std::max<size_t>(1, file->definition().record_length),
                                    1, kMaxBatch)) {}

int16_t KeyCursor::Scan(int key, bool forward, const std::string* collation, int64_t position,
                        size_t limit, bool stepping) {
  // Cleared first, so a failed scan leaves no stale rows to hand out.
  ahead_valid_ = false;
  lookup_stamp_ = file_->ChangeStamp();
  const int16_t status = file_->Scan(key, forward, collation, position, limit, &ahead_);
  if (status != kRmOk) return status;
  ahead_valid_ = true;
  // Fewer rows than asked for means the scan reached the end. A later step can then report end of
  // file without scanning again.
  ahead_complete_ = ahead_.size() < limit;
  // Anchored only once MoveTo accepts a row handed out from this batch.
  ahead_anchored_ = false;
  ahead_stepping_ = stepping;
  ahead_key_ = key;
  ahead_forward_ = forward;
  ahead_stamp_ = lookup_stamp_;
  batch_ = limit;
  next_ = 0;
  return kRmOk;
}

const RowView* KeyCursor::HandOut(const StoredRow& row) {
  // The row lives in ahead_ or direct_ until a later lookup refills them.
  view_ = RowView{row.position, row.data, row.collation};
  return &view_;
}

int16_t KeyCursor::Find(int key, bool forward, const std::string* collation, int64_t position,
                        size_t limit, bool stepping, const RowView** row) {
  source_ = Source::kNone;
  if (walking_) {
    ahead_valid_ = false;
    walk_open_ = false;
    lookup_stamp_ = file_->ChangeStamp();
    const int16_t status = file_->OpenWalk(key, forward, collation, position);
    if (status == kRmOk) {
      walk_open_ = true;
      walk_key_ = key;
      walk_forward_ = forward;
      return WalkOn(row);
    }
    // Any other failure is returned as it is, and walking stays on.
    if (status != kRmInvalidOperation) return status;
    walking_ = false;  // a backend without walks: scan
  }
  if (const int16_t status = Scan(key, forward, collation, position, limit, stepping);
      status != kRmOk) {
    return status;
  }
  // Nothing lies beyond the starting point in this direction.
  if (ahead_.empty()) return kRmEndOfFile;
  *row = HandOut(ahead_[0]);
  source_ = Source::kAhead;
  return kRmOk;
}

int16_t KeyCursor::WalkOn(const RowView** row) {
  source_ = Source::kNone;
  walk_anchored_ = false;  // until its row becomes the current record
  const int16_t status = file_->NextInWalk(&view_);
  if (status != kRmOk) {
    // End of file leaves the walk open. Any other failure closes it, so the next lookup opens a
    // new walk.
    if (status != kRmEndOfFile) {
      file_->CloseWalk();
      walk_open_ = false;
    }
    return status;
  }
  *row = &view_;
  source_ = Source::kWalk;
  return kRmOk;
}

int16_t KeyCursor::Seek(KeySeek seek, int key, const std::string& collation,
                        const RowView** row) {
  bool forward = true;
  const std::string* from = &collation;
  int64_t position = 0;
  // Scan takes rows strictly beyond (collation, position), and record positions start at 1. So
  // position 0 forward finds the first form ≥ the given one, kMaxPosition finds the first greater
  // form, 1 backward finds the last smaller form, and kMaxPosition + 1 backward finds the last
  // form ≤ the given one.
  switch (seek) {
    case KeySeek::kEqual:
    case KeySeek::kGreaterOrEqual:
      break;
    case KeySeek::kGreater:
      position = kMaxPosition;
      break;
    case KeySeek::kLess:
      forward = false;
      position = 1;
      break;
    case KeySeek::kLessOrEqual:
      forward = false;
      position = kMaxPosition + 1;
      break;
    // No collation means starting from the very beginning (or end) of the key order.
    case KeySeek::kFirst:
      from = nullptr;
      break;
    case KeySeek::kLast:
      forward = false;
      from = nullptr;
      break;
  }
  // A seek scans a single row and is not a step, so the first step after it starts with the
  // smallest batch.
  const int16_t status = Find(key, forward, from, position, 1, false, row);
  if (seek != KeySeek::kEqual) return status;
  // An equal seek compares the found row's collation form with the sought one. A greater form,
  // like end of file, is reported as kRmKeyNotFound.
  if (status == kRmEndOfFile || (status == kRmOk && (*row)->collation != collation)) {
    return kRmKeyNotFound;
  }
  return status;
}

int16_t KeyCursor::Step(int key, bool forward, const RowView** row) {
  if (!positioned_) return kRmNoCurrentRecord;
  if (key != key_) return kRmDifferentKeyNumber;
  const uint64_t stamp = file_->ChangeStamp();
  // The walk goes on only if the row it gave last became the current record and the key and
  // direction still match.
  if (walking_ && walk_open_ && walk_anchored_ && walk_key_ == key && walk_forward_ == forward) {
    lookup_stamp_ = stamp;
    return WalkOn(row);
  }
  // The read-ahead goes on only outside walking, with the same key and direction, anchored, and
  // with no write since the scan.
  const bool continuing = !walking_ && ahead_valid_ && ahead_anchored_ && ahead_key_ == key &&
                          ahead_forward_ == forward && ahead_stamp_ == stamp;
  if (continuing) {
    lookup_stamp_ = stamp;
    if (next_ < ahead_.size()) {
      *row = HandOut(ahead_[next_]);
      source_ = Source::kAhead;
      return kRmOk;
    }
    // The batch ran out and had already met the end, so there is no need to scan again.
    if (ahead_complete_) {
      source_ = Source::kNone;
      return kRmEndOfFile;
    }
  }
  // The batch doubles only after a batch that was itself filled by a step. With max_batch_ 65, the
  // sizes go 8, 16, 32, 64, 65.
  const size_t limit =
      continuing && ahead_stepping_ ? std::min(batch_ * 2, max_batch_)
                                    : std::min(kFirstStepBatch, max_batch_);
  // A step from the current record (or where it was): strictly beyond it.
  return Find(key, forward, &collation_, position_, limit, true, row);
}

int16_t KeyCursor::Direct(int key, uint32_t position, const RowView** row) {
  source_ = Source::kNone;
  // Position 0 never names a record.
  if (position == 0 || position > kMaxPosition) return kRmInvalidPosition;
  lookup_stamp_ = file_->ChangeStamp();
  if (const int16_t status = file_->Fetch(key, position, &direct_); status != kRmOk) return status;
  *row = HandOut(direct_);
  return kRmOk;
}

void KeyCursor::MoveTo(int key, const RowView& row) {
  // Compared by address: a row built elsewhere, such as after an insert, drops the read-ahead.
  const bool handed_out = &row == &view_;
  positioned_ = true;
  on_record_ = true;
  key_ = key;
  position_ = row.position;
  collation_.assign(row.collation);
  if (handed_out && source_ == Source::kAhead && ahead_valid_ && ahead_key_ == key) {
    // The next step then hands out the row after this one.
    ++next_;
    ahead_anchored_ = true;
  } else {
    ahead_valid_ = false;
  }
  walk_anchored_ = handed_out && source_ == Source::kWalk && walk_key_ == key;
  source_ = Source::kNone;
}

void KeyCursor::SetWalking(bool walking) {
  ahead_valid_ = false;
  // Any open walk is closed, whichever way walking is being set.
  if (walk_open_) file_->CloseWalk();
  walk_open_ = false;
  walk_anchored_ = false;
  source_ = Source::kNone;
  walking_ = walking;
}

}  // namespace qav
