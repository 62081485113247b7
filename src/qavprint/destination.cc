/*
 * Turns a destination given as text into a kind and a target. An empty text or PANTALLA means
 * preview, LPT1, LPT2 and PRN mean the printer, and PDF:, TXT: or FILE: name a file. Any other
 * text names a printer. OutputPath supplies a default file name when no path was given.
 */
#include "qavprint/destination.h"

#include "util/text.h"

namespace qav {
namespace {

// A destination given on the command line may carry tabs around it too.
constexpr std::string_view kBlanks = " \t";

}  // namespace

Destination ParseDestination(std::string_view text) {
  const std::string_view trimmed = TrimBlanks(text, kBlanks);
  const std::string upper = AsciiUpperText(trimmed);
  if (upper.empty() || upper == "PANTALLA") return {Destination::kPreview, ""};
  if (upper == "LPT1" || upper == "LPT2" || upper == "PRN") return {Destination::kPrinter, ""};
  const size_t colon = upper.find(':');
  // Without a colon the whole text is the kind, so a bare PDF or TXT gives an empty path. The path
  // is taken from trimmed rather than upper, so its case is kept.
  const std::string kind = upper.substr(0, colon);
  const std::string path =
      colon == std::string::npos ? "" : std::string(TrimBlanks(trimmed.substr(colon + 1), kBlanks));
  if (kind == "PDF") return {Destination::kPdf, path};
  if (kind == "TXT" || kind == "FILE") {
    return {Destination::kText, path};
  }
  return {Destination::kPrinter, std::string(trimmed)};
}

std::string OutputPath(const Destination& destination, std::string_view folder) {
  if (!destination.target.empty()) return destination.target;
  return std::string(folder) + (destination.kind == Destination::kPdf ? "qavprint.pdf" : "qavprint.txt");
}

}  // namespace qav
