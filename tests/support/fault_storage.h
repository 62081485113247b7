// A storage backend for tests that keeps its record files in SQLite, as the
// record manager does, and makes chosen calls fail the way a failing disk,
// a damaged file or a lock lost to another workstation would, in the manner
// of leveldb's fault-injecting test environments. It places itself under a
// test's folder (recman/storage.h) for as long as it lives, so everything
// above the storage (the record manager, the access layer, the report, the
// lookup list) meets the faults through its ordinary calls.
#ifndef QAV_TESTS_SUPPORT_FAULT_STORAGE_H_
#define QAV_TESTS_SUPPORT_FAULT_STORAGE_H_

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "recman/sqlite_storage.h"
#include "recman/status.h"
#include "recman/storage.h"

namespace qav::testing {

// The calls of the backend a fault can hit.
enum class StoredCall { kOpen, kCreate, kCount, kScan, kFetch, kWrite, kLockRecord,
                        kBeginSnapshot };

enum class Fault {
  kIoError,        // the call fails with kRmIoError
  kDamagedRecord,  // kScan, kFetch: the rows read come back cut short
  kLostLock,       // kLockRecord: the record lock cannot be had
};

class FaultStorage : public Storage {
 public:
  // Every one of the calls after the skipped ones.
  static constexpr int kEvery = -1;

  explicit FaultStorage(const std::string& folder) : faults_(std::make_shared<Faults>()) {
    PlaceStorage(folder, this);
  }
  ~FaultStorage() override { ResetStorages(); }
  FaultStorage(const FaultStorage&) = delete;
  FaultStorage& operator=(const FaultStorage&) = delete;

  // Of the calls `call` on files whose suite path ends with `file` (every
  // file when empty), the first `skip` go through and the next `times` get
  // the fault.
  void Inject(Fault fault, StoredCall call, const std::string& file, int skip = 0,
              int times = 1) {
    std::lock_guard<std::mutex> guard(faults_->mutex);
    faults_->rules.push_back(Rule{fault, call, file, skip, times, 0});
  }
  // How many calls got a fault so far.
  int injected() const {
    std::lock_guard<std::mutex> guard(faults_->mutex);
    return faults_->injected;
  }

  int16_t Create(const std::string& path, const FileDefinition& definition,
                 bool replace) override {
    if (faults_->Fire(StoredCall::kCreate, path) & Bit(Fault::kIoError)) return kRmIoError;
    return sqlite_.Create(path, definition, replace);
  }
  int16_t Open(const std::string& path, bool exclusive,
               std::unique_ptr<StoredFile>* file) override {
    if (faults_->Fire(StoredCall::kOpen, path) & Bit(Fault::kIoError)) return kRmIoError;
    std::unique_ptr<StoredFile> opened;
    const int16_t status = sqlite_.Open(path, exclusive, &opened);
    if (status == kRmOk) *file = std::make_unique<FaultFile>(std::move(opened), path, faults_);
    return status;
  }

 private:
  struct Rule {
    Fault fault;
    StoredCall call;
    std::string file;
    int skip, times;
    int seen;
  };

  static unsigned Bit(Fault fault) { return 1u << static_cast<unsigned>(fault); }

  struct Faults {
    mutable std::mutex mutex;
    std::vector<Rule> rules;
    int injected = 0;

    // The faults (as bits) this call gets; counts it for every rule on it.
    unsigned Fire(StoredCall call, const std::string& path) {
      std::lock_guard<std::mutex> guard(mutex);
      unsigned fired = 0;
      for (Rule& rule : rules) {
        const bool on_file = path.size() >= rule.file.size() &&
                             path.compare(path.size() - rule.file.size(), rule.file.size(),
                                          rule.file) == 0;
        if (rule.call != call || !on_file) continue;
        const int n = ++rule.seen;
        if (n > rule.skip && (rule.times == kEvery || n <= rule.skip + rule.times)) {
          fired |= Bit(rule.fault);
        }
      }
      if (fired != 0) ++injected;
      return fired;
    }
  };

  class FaultFile : public StoredFile {
   public:
    FaultFile(std::unique_ptr<StoredFile> file, std::string path, std::shared_ptr<Faults> faults)
        : file_(std::move(file)), path_(std::move(path)), faults_(std::move(faults)) {}

    const FileDefinition& definition() const override { return file_->definition(); }
    int16_t Count(uint32_t* count) override {
      if (Fails(StoredCall::kCount)) return kRmIoError;
      return file_->Count(count);
    }
    int16_t Scan(int key, bool forward, const std::string* collation, int64_t position,
                 size_t limit, std::vector<StoredRow>* rows) override {
      const unsigned fired = faults_->Fire(StoredCall::kScan, path_);
      if (fired & Bit(Fault::kIoError)) return kRmIoError;
      const int16_t status = file_->Scan(key, forward, collation, position, limit, rows);
      if (fired & Bit(Fault::kDamagedRecord)) {
        for (StoredRow& row : *rows) Damage(&row);
      }
      return status;
    }
    int16_t Fetch(int key, uint32_t position, StoredRow* row) override {
      const unsigned fired = faults_->Fire(StoredCall::kFetch, path_);
      if (fired & Bit(Fault::kIoError)) return kRmIoError;
      const int16_t status = file_->Fetch(key, position, row);
      if (fired & Bit(Fault::kDamagedRecord)) Damage(row);
      return status;
    }
    int16_t Insert(const NewRecord& record, uint32_t* position) override {
      return Fails(StoredCall::kWrite) ? kRmIoError : file_->Insert(record, position);
    }
    int16_t InsertFrom(NewRecordSource* source, size_t* failed) override {
      if (Fails(StoredCall::kWrite)) {
        *failed = kNoFailedRecord;
        return kRmIoError;
      }
      return file_->InsertFrom(source, failed);
    }
    int16_t Update(uint32_t position, const NewRecord& record) override {
      return Fails(StoredCall::kWrite) ? kRmIoError : file_->Update(position, record);
    }
    int16_t Delete(uint32_t position) override {
      return Fails(StoredCall::kWrite) ? kRmIoError : file_->Delete(position);
    }
    bool TryLockRecord(uint32_t position) override {
      if (faults_->Fire(StoredCall::kLockRecord, path_) & Bit(Fault::kLostLock)) return false;
      return file_->TryLockRecord(position);
    }
    void UnlockRecord(uint32_t position) override { file_->UnlockRecord(position); }
    uint64_t ChangeStamp() override { return file_->ChangeStamp(); }
    int16_t BeginSnapshot() override {
      return Fails(StoredCall::kBeginSnapshot) ? kRmIoError : file_->BeginSnapshot();
    }
    int16_t EndSnapshot() override { return file_->EndSnapshot(); }

   private:
    bool Fails(StoredCall call) { return faults_->Fire(call, path_) & Bit(Fault::kIoError); }
    // Cut short, as a record a damaged file gives back.
    static void Damage(StoredRow* row) { row->data.resize(row->data.size() / 2); }

    std::unique_ptr<StoredFile> file_;
    std::string path_;
    std::shared_ptr<Faults> faults_;
  };

  SqliteStorage sqlite_;
  std::shared_ptr<Faults> faults_;
};

}  // namespace qav::testing

#endif  // QAV_TESTS_SUPPORT_FAULT_STORAGE_H_
