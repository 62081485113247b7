/*
 * Runs the print service: it settles which print file to read, opens it with PrintFilePages so
 * that pages are read again one at a time, and rejects an empty file or one that is not a print
 * file. It then writes every kept warning to standard error and picks the destination, with the
 * command line's destination overriding the file's own. The preview takes over the terminal, while
 * the other destinations go through DeliverPrint, which returns an English report and notice lines
 * for the terminal. A printer that fails leaves a text rendering in the print file's folder.
 */
#include "qavprint/print_service.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "frame/session.h"
#include "frame/settings.h"
#include "platform/console.h"
#include "platform/cp850.h"
#include "platform/system.h"
#include "qavprint/notice.h"
#include "qavprint/pdf_font.h"
#include "qavprint/pdf_renderer.h"
#include "qavprint/preview.h"
#include "qavprint/print_file_reader.h"
#include "qavprint/spooler.h"
#include "qavprint/text_renderer.h"

namespace qav {
namespace {

// The terminal notice lists at most this many warnings and adds one line counting the rest;
// standard error still gets every kept warning.
constexpr size_t kWarningsOnNotice = 12;

// The English count for reports: 1 gives "1 page", 3 gives "3 pages".
std::string Pages(size_t count) {
  return std::to_string(count) + (count == 1 ? " page" : " pages");
}

// The same count for the notice's lines, singular only at 1.
std::string Pagines(size_t count) {
  return std::to_string(count) + (count == 1 ? " p\x85gina" : " p\x85gines");
}

// Texts are held in code page 850 and converted to UTF-8 only here, one prefixed line per call.
void Say(std::FILE* stream, std::string_view cp850) {
  std::fprintf(stream, "QAVPRINT: %s\n", Cp850ToUtf8(cp850).c_str());
}

// An empty result tells callers there is nothing to show, so no notice is shown for a clean file.
std::vector<std::string> WarningNotice(const PrintDocument& document, std::string_view path) {
  std::vector<std::string> lines;
  if (document.WarningCount() == 0) return lines;
  lines.push_back("El fitxer d'impressi\xA2 " + std::string(path) + " t\x82 defectes (" +
                  std::to_string(document.WarningCount()) + "):");
  for (size_t i = 0; i < document.warnings.size() && i < kWarningsOnNotice; ++i) {
    lines.push_back("  " + WarningLine(document.warnings[i]));
  }
  // For example, 30 warnings give 12 listed lines and a last line counting 18 more.
  if (document.WarningCount() > kWarningsOnNotice) {
    lines.push_back("  ... i " + std::to_string(document.WarningCount() - kWarningsOnNotice) +
                    " m\x82s");
  }
  // The closing blank line sets the delivery's own lines, appended later, apart from the warnings.
  lines.emplace_back();
  return lines;
}

// A PDF set in a stand-in font is delivered all the same; the operator is
// told, since it does not look as it should.
void NoteFont(const std::string& font_note, Delivery* d) {
  // An empty note means the PDF was set in its own font, so the delivery is left as it is.
  if (font_note.empty()) return;
  d->warning = font_note;
  d->notice.push_back("Falta el tipus de lletra " + std::string(kPdfFontFamily) +
                      ": el PDF s'ha compost amb un altre.");
}

// A temporary file of the host for the spooler, removed with the object.
class SpoolFile {
 public:
  SpoolFile() {
    std::error_code ignored;
    std::string pattern =
        (std::filesystem::temp_directory_path(ignored) / "qavprint-XXXXXX.pdf").string();
    // The 4 keeps the ".pdf" suffix out of the replaced pattern. The descriptor is closed at once
    // because only the path is passed on; if creation fails, path_ stays empty, and that is what
    // ToPrinter checks.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd >= 0) {
      close(fd);
      path_ = pattern;
    }
  }
  ~SpoolFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The PDF is written to a temporary file, which is handed to lp.
Delivery ToPrinter(const PageSource& pages, const Destination& destination,
                   std::string_view folder) {
  const std::string queue_en =
      destination.target.empty() ? "the default printer queue" : "the printer queue " + destination.target;
  const std::string queue_ca = destination.target.empty() ? "la impressora predeterminada"
                                                          : "la impressora " + destination.target;
  Delivery d;
  std::string font_note, answer;
  {
    // The enclosing block removes the temporary file before the outcome is reported, whether or
    // not the spooler took it.
    SpoolFile spool;
    if (spool.path().empty()) {
      d.status = Status::IOError("cannot make a temporary file to print");
    } else {
      d.status = WritePdfHostFile(pages, spool.path(), spool.path(), &font_note);
      if (d.status.ok()) {
        // The spooler is only called once the PDF has been written.
        d.status = SendToSpooler(spool.path(), destination.target, "QAVPRINT", &answer);
      }
    }
  }
  if (d.status.ok()) {
    const size_t count = pages.PageCount();
    // lp's own answer, when it gave one, is added in parentheses.
    d.report = Pages(count) + " sent to " + queue_en + (answer.empty() ? "" : " (" + answer + ")");
    d.notice = {"Llistat enviat a " + queue_ca + " (" + Pagines(count) + ")."};
    NoteFont(font_note, &d);
    return d;
  }
  // What could not be printed is kept, so the work is not lost.
  const std::string kept = std::string(folder) + "qavprint.txt";
  // The text rendering is kept in the print file's folder. If even that fails, its message goes
  // only into the English report.
  const Status text = WriteTextFile(pages, kept);
  d.report = "not printed on " + queue_en + ": " + d.status.message();
  d.notice = {"No s'ha pogut imprimir el llistat a " + queue_ca + ":", "  " + d.status.message()};
  if (text.ok()) {
    d.report += "; the text rendering is kept in " + kept;
    d.notice.push_back("El text del llistat s'ha desat a " + kept + ".");
  } else {
    d.report += "; " + text.message();
  }
  return d;
}

}  // namespace

// Either kind of separator counts: "work/list.tmp" gives "work/" and "list.tmp" gives "".
std::string FolderOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

Delivery DeliverPrint(const PageSource& pages, const Destination& destination,
                      std::string_view folder) {
  Delivery d;
  const size_t count = pages.PageCount();
  switch (destination.kind) {
    case Destination::kPdf: {
      const std::string path = OutputPath(destination, folder);
      std::string font_note;
      d.status = WritePdfFile(pages, path, &font_note);
      if (d.status.ok()) {
        d.report = "PDF written to " + path + " (" + Pages(count) + ")";
        d.notice = {"Llistat desat en PDF (" + Pagines(count) + ") a:", path};
        NoteFont(font_note, &d);
      }
      break;
    }
    case Destination::kText: {
      const std::string path = OutputPath(destination, folder);
      d.status = WriteTextFile(pages, path);
      if (d.status.ok()) {
        d.report = "text written to " + path + " (" + Pages(count) + ")";
        d.notice = {"Llistat desat en text (" + Pagines(count) + ") a:", path};
      }
      break;
    }
    case Destination::kPrinter:
      // The printer builds its own Delivery because on failure it also keeps a text rendering.
      return ToPrinter(pages, destination, folder);
    case Destination::kPreview:
      // RunPrintService handles the preview before it ever calls here.
      d.status = Status::NotSupported("the preview is not a file");
      break;
  }
  // Any failure replaces the report and the notice with the status message.
  if (!d.status.ok()) {
    d.report = d.status.message();
    d.notice = {"No s'ha pogut desar el llistat:", "  " + d.status.message()};
  }
  return d;
}

int RunPrintService(const PrintRequest& request) {
  // The settings are read first because the suite's path and root folder come from the session.
  ReadSessionSettings();
  std::string path = request.print_file;
  if (request.from_suite) {
    // Where the suite's programs run, so that a work folder given relative
    // to the root is the same folder for the report and for its print.
    if (!Session().RootDir.empty()) SetCurrentFolder(Session().RootDir);
    SetProgramName("QAVPRINT");
    path = Session().WorkDir + "qavprint.tmp";
  }
  // Outputs written without a path of their own go next to the print file.
  const std::string folder = FolderOf(path);
  // Only the suite's own call has an operator who is to read the outcome on
  // the terminal; anyone else reads it on the command line.
  const bool tell_on_terminal = request.from_suite && isatty(STDIN_FILENO);
  // The notice only appears for the suite's call on a terminal. If the console cannot start, it is
  // skipped silently because standard error already has the messages.
  auto tell = [&](const std::vector<std::string>& lines) {
    if (!tell_on_terminal || lines.empty() || !StartTerminalConsole().ok()) return;
    ShowNotice(lines);
    StopConsole();
  };

  // The pages are read from the file as they are printed: a report of any
  // size is printed in the memory of one page.
  PrintDocument document;
  PrintFilePages pages;
  // Open fails only when the file cannot be opened; a damaged file comes back with warnings.
  const Status read = pages.Open(path, &document);
  if (!read.ok()) {
    Say(stderr, read.message());
    tell({"No es pot llegir el fitxer d'impressi\xA2:", path});
    return 1;
  }
  // Not even a damaged print: nothing is printed, nor any output replaced.
  if (const Status kind = CheckPrintFile(document, path); !kind.ok()) {
    Say(stderr, kind.message());
    // lines_read tells an empty file apart from a file whose first line is not a destination line.
    tell({document.lines_read == 0 ? "El fitxer d'impressi\xA2 \x82s buit:"
                                   : "No \x82s un fitxer d'impressi\xA2:",
          path});
    return 1;
  }
  for (const PrintWarning& warning : document.warnings) {
    Say(stderr, "warning: " + std::string(path) + ": " + WarningLine(warning));
  }
  if (document.warnings_left_out > 0) {
    Say(stderr, "warning: " + std::to_string(document.warnings_left_out) + " more warnings");
  }
  // A destination given on the command line takes the place of the file's destination line.
  const Destination destination =
      ParseDestination(request.has_destination ? request.destination : document.destination);

  if (destination.kind == Destination::kPreview) {
    // The preview needs a terminal. Without one, a text rendering is kept and the run fails.
    if (const Status terminal = StartTerminalConsole(); !terminal.ok()) {
      const std::string kept = folder + "qavprint.txt";
      const Status text = WriteTextFile(pages, kept);
      // The console's message is converted to code page 850 because Say expects that.
      Say(stderr, "no terminal for the preview (" + Utf8ToCp850(terminal.message()) + "); " +
                      (text.ok() ? "the text rendering is in " + kept : text.message()));
      return 1;
    }
    const std::vector<std::string> warnings = WarningNotice(document, path);
    // The file's defects are shown before the preview starts.
    if (!warnings.empty()) ShowNotice(warnings);
    RunPreview(pages);
    StopConsole();
    return 0;
  }

  const Delivery delivery = DeliverPrint(pages, destination, folder);
  // The report goes to standard output only on success.
  Say(delivery.status.ok() ? stdout : stderr, delivery.report);
  if (!delivery.warning.empty()) Say(stderr, "warning: " + delivery.warning);
  // The notice is the warnings block followed by the delivery's own lines.
  std::vector<std::string> notice = WarningNotice(document, path);
  notice.insert(notice.end(), delivery.notice.begin(), delivery.notice.end());
  tell(notice);
  return delivery.status.ok() ? 0 : 1;
}

}  // namespace qav
