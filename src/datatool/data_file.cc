/*
 * DataFile wraps a RecordFile and keeps the host form of its suite path for messages. Open only
 * opens an existing file. OpenOrCreate builds a missing file from a definition file on disk when
 * there is one, and from the built-in definition otherwise, then opens it.
 */
#include "datatool/data_file.h"

#include "platform/files.h"
#include "platform/suite_path.h"
#include "recman/status.h"

namespace qav {

// Gives the record manager's text for a status followed by its number, for example "... (status
// 12)" for status 12.
std::string StatusText(int16_t status) {
  return std::string(RecordStatusText(status)) + " (status " + std::to_string(status) + ")";
}

Status DataFile::Failure(const std::string& what, int16_t status) const {
  return Status::IOError(what + " " + host_path_ + ": " + StatusText(status));
}

Status DataFile::Open(const std::string& suite_path) {
  // The host path is set before opening, so every failure message names the file.
  host_path_ = HostPath(suite_path);
  const int16_t status = file_.Open(suite_path);
  // A missing file is NotFound; any other open failure is an IO error.
  if (status == kRmFileNotFound) return Status::NotFound("no record file " + host_path_);
  if (status != kRmOk) return Failure("cannot open", status);
  return Status::OK();
}

Status DataFile::OpenOrCreate(const std::string& suite_path, const std::string& definition_path,
                              const FileDefinition& builtin, const RecordLayout& layout) {
  host_path_ = HostPath(suite_path);
  int16_t status = file_.Open(suite_path);
  // Only a missing file is created; any other open failure falls through to the check at the end.
  if (status == kRmFileNotFound) {
    FileDefinition definition = builtin;
    std::string source = "the built-in definition";
    if (FileExists(definition_path)) {
      std::string bytes, creation;
      source = HostPath(definition_path);
      // The read is capped at 64 KiB (1 << 16), and fewer than 2 bytes is treated as unreadable.
      if (!ReadWholeFile(definition_path, &bytes, 1 << 16) || bytes.size() < 2) {
        return Status::IOError("cannot read the data definition " + source);
      }
      if (!DataDefinitionCreation(bytes, &creation)) {
        return Status::Corruption("the data definition " + source + " is cut short or empty");
      }
      if (const int16_t parsed = ParseFileDefinition(creation, &definition); parsed != kRmOk) {
        return Status::Corruption("cannot create " + host_path_ + " from " + source + ": " +
                                  StatusText(parsed));
      }
      // A definition read from disk must fit the layout before anything is created, so no record
      // file is made with a layout that fails the check.
      if (const Status fits = CheckLayout(layout, definition); !fits.ok()) {
        return Status::Corruption("the data definition " + source + " does not fit the " +
                                  layout.records + ": " + fits.message() + "; " + host_path_ +
                                  " was not created");
      }
    }
    status = RecordFile::Create(suite_path, definition);
    // Another program may have created it meanwhile; that is as good.
    if (status != kRmOk && status != kRmFileExists) {
      return Status::IOError("cannot create " + host_path_ + " from " + source + ": " +
                             StatusText(status));
    }
    // The file is opened again after creation, whoever created it.
    status = file_.Open(suite_path);
  }
  if (status != kRmOk) return Failure("cannot open", status);
  return Status::OK();
}

// Gives 0 when the record manager cannot report the position.
uint32_t DataFile::Position() {
  uint32_t position = 0;
  return file_.Position(&position) == kRmOk ? position : 0;
}

}  // namespace qav
