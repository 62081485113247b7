#include "qavprint/pdf_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <memory>

#include "platform/cp850.h"

namespace qav {
namespace {

struct PatternCloser {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternCloser>;

// Cairo keeps its fonts, and fontconfig its configuration, for the life of
// the process; both are handed back at its end so that a leak checker sees
// only real leaks.
void ReleaseFonts() {
  cairo_debug_reset_static_data();
  FcFini();
}

void ReleaseFontsAtExit() {
  static const bool registered = std::atexit(ReleaseFonts) == 0;
  (void)registered;
}

// Fontconfig's best match for the name: the face cairo is to draw with, its
// file named in it. Null when the machine has no font at all.
Pattern Match(const char* name) {
  Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>(name)));
  if (!wanted) return nullptr;
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
  return result == FcResultMatch ? std::move(match) : nullptr;
}

bool HasFamily(FcPattern* pattern, const char* family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
  }
  return false;
}

std::string FamilyOf(FcPattern* pattern) {
  FcChar8* name = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) != FcResultMatch) return "an unnamed font";
  return reinterpret_cast<const char*>(name);
}

}  // namespace

PdfFont::PdfFont() {
  ReleaseFontsAtExit();
  // Fontconfig answers every name with some font: what it found is checked,
  // so that a substitute is never taken for the font asked for.
  Pattern match = Match(kPdfFontFamily);
  const bool named = match && HasFamily(match.get(), kPdfFontFamily);
  if (!named) match = Match("monospace");
  if (match) {
    face_ = cairo_ft_font_face_create_for_pattern(match.get());
    family_ = FamilyOf(match.get());
  } else {
    face_ = cairo_toy_font_face_create("monospace", CAIRO_FONT_SLANT_NORMAL,
                                       CAIRO_FONT_WEIGHT_NORMAL);
    family_ = "cairo's own monospace font";
  }
  if (!named) {
    fallback_note_ = Utf8ToCp850(std::string("the font ") + kPdfFontFamily +
                                 " is not installed (Debian package fonts-dejavu-core); the PDF "
                                 "is set in " + family_ + " instead");
  }
}

PdfFont::~PdfFont() { cairo_font_face_destroy(face_); }

}  // namespace qav
