// The outcome of an operation of the programs' own modules that can fail:
// success, or a failure of one kind with a message for the person who reads
// it. Such operations return a Status instead of throwing, and never end the
// program themselves: the program that called them decides what a failure
// means (where its message goes, which exit code it gives).
//
// The kinds are those the programs tell apart, the print service's,
// karvelot's batch mode's and the data tool's exit codes among them: a
// request refused as given (InvalidArgument) is the asker's mistake, the
// others are faults of files or of the system.
//
// The suite's own interfaces keep their own values: the record manager's
// and the record-access layer's 16-bit statuses (recman/status.h,
// data/record_files.h), a field's validation result, the form engine's keys.
#ifndef QAV_PLATFORM_STATUS_H_
#define QAV_PLATFORM_STATUS_H_

#include <string>
#include <utility>

namespace qav {

class [[nodiscard]] Status {
 public:
  // Success, which carries no message.
  Status() = default;
  static Status OK() { return Status(); }

  // What was asked for does not exist: a file, a folder, a program.
  static Status NotFound(std::string message) {
    return Status(Code::kNotFound, std::move(message));
  }
  // Content that is not what it must be: damaged, cut short, or another
  // kind of file altogether.
  static Status Corruption(std::string message) {
    return Status(Code::kCorruption, std::move(message));
  }
  // A request refused as it was given: a typed text, an option out of its
  // range, a destination that would replace its own input.
  static Status InvalidArgument(std::string message) {
    return Status(Code::kInvalidArgument, std::move(message));
  }
  // Reading, writing or starting something failed.
  static Status IOError(std::string message) {
    return Status(Code::kIOError, std::move(message));
  }
  // The system lacks what the operation needs: a terminal, a print spooler.
  static Status NotSupported(std::string message) {
    return Status(Code::kNotSupported, std::move(message));
  }

  bool ok() const { return code_ == Code::kOk; }
  bool IsNotFound() const { return code_ == Code::kNotFound; }
  bool IsCorruption() const { return code_ == Code::kCorruption; }
  bool IsInvalidArgument() const { return code_ == Code::kInvalidArgument; }
  bool IsIOError() const { return code_ == Code::kIOError; }
  bool IsNotSupported() const { return code_ == Code::kNotSupported; }

  // The message, as the program shows it, one line per problem: code page
  // 850 like the program's other texts, but UTF-8 where it reports on the
  // host (the terminal layer's reasons, the data tool's host files). Empty
  // for success.
  const std::string& message() const { return message_; }
  // "OK", or the kind and the message ("IO error: cannot write x"), for
  // diagnostics and tests; programs show message().
  std::string ToString() const;

 private:
  enum class Code : unsigned char {
    kOk,
    kNotFound,
    kCorruption,
    kInvalidArgument,
    kIOError,
    kNotSupported,
  };

  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}

  Code code_ = Code::kOk;
  std::string message_;
};

}  // namespace qav

#endif  // QAV_PLATFORM_STATUS_H_
