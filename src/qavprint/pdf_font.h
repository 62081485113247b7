// The typeface of the PDF rendering. A print is set in DejaVu Sans Mono (the
// font of the Debian package fonts-dejavu-core, which scripts/install-deps
// installs), named rather than asked for as "monospace", so that it looks
// the same whatever the machine's monospace font is. Where fontconfig cannot
// find it, the machine's monospace font stands in and the fallback is said,
// since the page then looks different.
#ifndef QAV_QAVPRINT_PDF_FONT_H_
#define QAV_QAVPRINT_PDF_FONT_H_

#include <cairo.h>

#include <string>

namespace qav {

inline constexpr char kPdfFontFamily[] = "DejaVu Sans Mono";

class PdfFont {
 public:
  // Looks the font up; never fails (without any font at all, cairo's own
  // choice stands in).
  PdfFont();
  ~PdfFont();
  PdfFont(const PdfFont&) = delete;
  PdfFont& operator=(const PdfFont&) = delete;

  // The face found, for cairo_set_font_face.
  cairo_font_face_t* face() const { return face_; }
  // The family of the face found (UTF-8), as fontconfig names it.
  const std::string& family() const { return family_; }
  // Empty when the face is kPdfFontFamily; otherwise one English line that
  // says which font stands in for it (code page 850).
  const std::string& fallback_note() const { return fallback_note_; }

 private:
  cairo_font_face_t* face_ = nullptr;
  std::string family_;
  std::string fallback_note_;
};

}  // namespace qav

#endif  // QAV_QAVPRINT_PDF_FONT_H_
