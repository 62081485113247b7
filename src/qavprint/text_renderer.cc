/*
 * Turns a page source into UTF-8 text. Each page's laid-out lines are converted from code page 850
 * and ended by LF, and pages are separated by form feeds. RenderText builds the whole text in
 * memory. WriteTextFile streams it a page at a time, reusing one buffer.
 */
#include "qavprint/text_renderer.h"

#include "platform/cp850.h"
#include "platform/files.h"
#include "platform/suite_path.h"
#include "qavprint/page_layout.h"

namespace qav {

namespace {

// One page's text, after the form feed that ends the page before it.
void AppendPage(const PrintedPage& page, bool first, std::string* out) {
  // The form feed goes before every page but the first, so the text neither starts nor ends with
  // one.
  if (!first) *out += '\f';
  for (const std::string& line : LayOutPage(page)) {
    *out += Cp850ToUtf8(line);
    *out += '\n';
  }
}

}  // namespace

std::string RenderText(const PageSource& pages) {
  std::string out;
  for (size_t p = 0; p < pages.PageCount(); ++p) AppendPage(pages.Page(p), p == 0, &out);
  return out;
}

Status WriteTextFile(const PageSource& pages, std::string_view path) {
  if (Status own = CheckNotThePrintFile(pages, HostPath(path), path); !own.ok()) return own;
  TextFileWriter file;
  if (!file.Open(path)) {
    return Status::IOError("cannot create the text file " + std::string(path));
  }
  bool written = true;
  std::string text;
  // Stops at the first failed write; the file is still closed below, so a failed close is reported
  // as well.
  for (size_t p = 0; p < pages.PageCount() && written; ++p) {
    text.clear();
    AppendPage(pages.Page(p), p == 0, &text);
    written = file.Write(text);
  }
  if (!file.Close() || !written) {
    return Status::IOError("the text file " + std::string(path) + " could not be written whole");
  }
  return Status::OK();
}

}  // namespace qav
