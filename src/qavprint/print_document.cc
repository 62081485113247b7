/*
 * Turns a reading defect into one message line, and stops a rendering written to a file from
 * replacing the print file its pages come from.
 */
#include "qavprint/print_document.h"

#include <filesystem>
#include <system_error>

#include "platform/suite_path.h"

namespace qav {

std::string WarningLine(const PrintWarning& warning) {
  // A line of 0 or below marks the file as a whole, so no prefix.
  if (warning.line <= 0) return warning.text;
  return "line " + std::to_string(warning.line) + ": " + warning.text;
}

Status CheckNotThePrintFile(const PageSource& pages, const std::string& host_path,
                            std::string_view shown_name) {
  const std::string source = pages.SourceFile();
  std::error_code unknown;  // either missing: not the same file
  // Pages held in memory have no source and always pass; otherwise both names are compared by the
  // file they reach, not by their spelling.
  if (!source.empty() && std::filesystem::equivalent(HostPath(source), host_path, unknown)) {
    return Status::InvalidArgument("the output file " + std::string(shown_name) +
                                   " is the print file itself; it is left as it is");
  }
  return Status::OK();
}

}  // namespace qav
