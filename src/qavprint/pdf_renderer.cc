#include "qavprint/pdf_renderer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp850.h"
#include "platform/suite_path.h"
#include "qavprint/justification.h"
#include "qavprint/pdf_font.h"

namespace qav {
namespace {

// The baseline of a line, from the line's top: four fifths down, the same
// for every pitch so that items of different pitches on a line sit on one
// baseline.
constexpr double kBaselinePoints = 0.8 * kLinePoints;
// A glyph taller than the line would touch its neighbours; at 10 cpi the
// font is held just below the line height.
constexpr double kLargestFontPoints = 0.95 * kLinePoints;

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextCloser {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

double CellPoints(int pitch) { return kPointsPerInch / (pitch > 0 ? pitch : kPitch10); }

// The font size at which one character of the font advances one cell of the
// pitch.
double FontSizeFor(cairo_t* cr, int pitch) {
  cairo_set_font_size(cr, 100.0);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "0", &extents);
  double size = extents.x_advance > 0 ? 100.0 * CellPoints(pitch) / extents.x_advance : 10.0;
  return std::min(size, kLargestFontPoints);
}

double PageWidthPoints(const PrintedPage& page) {
  double right = kPaperWidthPoints - kLeftMarginPoints;
  for (const PrintedLine& line : page.lines) {
    for (const PlacedItem& item : line.items) {
      const double end = kLeftMarginPoints +
                         (item.column - 1 + static_cast<double>(item.text.size())) *
                             CellPoints(item.pitch);
      right = std::max(right, end);
    }
  }
  return right + kLeftMarginPoints;
}

double PageHeightPoints(int lines) { return lines * kLinePoints + 2 * kTopMarginPoints; }

// The font's glyph for each code page 850 character, looked up once for the
// whole print: a glyph's index does not depend on the size it is set in.
// A character the font does not give exactly one glyph for has none here and
// is set through cairo's text path instead.
class GlyphTable {
 public:
  static constexpr unsigned long kNone = ~0ul;

  explicit GlyphTable(cairo_scaled_font_t* font) {
    for (int code = 0; code < 256; ++code) {
      const std::string utf8 = Cp850ToUtf8(std::string(1, static_cast<char>(code)));
      cairo_glyph_t* glyphs = nullptr;
      int count = 0;
      const cairo_status_t status = cairo_scaled_font_text_to_glyphs(
          font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count, nullptr,
          nullptr, nullptr);
      index_[code] = status == CAIRO_STATUS_SUCCESS && count == 1 ? glyphs[0].index : kNone;
      cairo_glyph_free(glyphs);
    }
  }
  unsigned long operator[](char c) const { return index_[static_cast<unsigned char>(c)]; }

 private:
  unsigned long index_[256];
};

// The pitches a page can be printed in, each set at its own font size.
constexpr int kPitches[] = {kPitch10, kPitch12, kPitch17};
constexpr size_t kPitchCount = std::size(kPitches);

size_t PitchSlot(int pitch) { return pitch == kPitch17 ? 2 : pitch == kPitch12 ? 1 : 0; }

// Sets the characters of the items given, in the order given, each at its
// own cell, gathering them so that every stretch of one pitch is set in one
// cairo_show_glyphs call: cairo's cost (and the PDF's) goes by call, and a
// report page set run by run takes a thousand of them, where now it takes
// one per pitch. The order of the glyphs is kept, so the PDF is the one the
// items would give set run by run.
class GlyphSetter {
 public:
  GlyphSetter(cairo_t* cr, const GlyphTable& table, const double* font_sizes)
      : cr_(cr), table_(table), font_sizes_(font_sizes) {}

  void Add(const PlacedItem& item, double top) {
    const size_t slot = PitchSlot(item.pitch);
    if (slot != slot_) {
      Flush();
      cairo_set_font_size(cr_, font_sizes_[slot]);
      slot_ = slot;
    }
    std::string aligned;
    const std::string_view text =
        item.justification == Justification::kAsIs
            ? std::string_view(item.text)
            : std::string_view(aligned = AlignText(item.text, item.justification));
    const double cell = CellPoints(item.pitch);
    const double x0 = kLeftMarginPoints + (item.column - 1) * cell;
    const double baseline = top + kBaselinePoints;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ') continue;
      const double x = x0 + static_cast<double>(i) * cell;
      const unsigned long index = table_[text[i]];
      if (index != GlyphTable::kNone) {
        glyphs_.push_back({index, x, baseline});
      } else {
        Flush();
        cairo_move_to(cr_, x, baseline);
        cairo_show_text(cr_, Cp850ToUtf8(text.substr(i, 1)).c_str());
      }
    }
  }

  // Sets what is gathered; the next item sets its font size again.
  void EndPage() {
    Flush();
    slot_ = kPitchCount;
  }

 private:
  void Flush() {
    if (glyphs_.empty()) return;
    cairo_show_glyphs(cr_, glyphs_.data(), static_cast<int>(glyphs_.size()));
    glyphs_.clear();
  }

  cairo_t* cr_;
  const GlyphTable& table_;
  const double* font_sizes_;
  size_t slot_ = kPitchCount;  // the pitch of the glyphs gathered
  std::vector<cairo_glyph_t> glyphs_;  // kept from page to page
};

}  // namespace

Status WritePdfFile(const PageSource& pages, std::string_view path, std::string* font_note) {
  return WritePdfHostFile(pages, HostPath(path), path, font_note);
}

Status WritePdfHostFile(const PageSource& pages, const std::string& host, std::string_view path,
                        std::string* font_note) {
  if (Status own = CheckNotThePrintFile(pages, host, path); !own.ok()) return own;
  const PdfFont font;
  std::unique_ptr<cairo_surface_t, SurfaceCloser> surface(cairo_pdf_surface_create(
      host.c_str(), kPaperWidthPoints, PageHeightPoints(kDefaultPageLength)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return Status::IOError("cannot create the PDF file " + std::string(path));
  }
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "QAVPRINT");
  std::unique_ptr<cairo_t, ContextCloser> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  cairo_set_font_face(cr, font.face());
  double font_sizes[kPitchCount];
  for (size_t s = 0; s < kPitchCount; ++s) font_sizes[s] = FontSizeFor(cr, kPitches[s]);
  const GlyphTable table(cairo_get_scaled_font(cr));
  GlyphSetter glyphs(cr, table, font_sizes);

  const size_t count = std::max<size_t>(pages.PageCount(), 1);
  for (size_t p = 0; p < count; ++p) {
    const PrintedPage page = pages.PageCount() == 0 ? PrintedPage() : pages.Page(p);
    cairo_pdf_surface_set_size(surface.get(), PageWidthPoints(page), PageHeightPoints(page.length));
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (size_t l = 0; l < page.lines.size(); ++l) {
      for (const PlacedItem& item : page.lines[l].items) {
        glyphs.Add(item, kTopMarginPoints + static_cast<double>(l) * kLinePoints);
      }
    }
    glyphs.EndPage();
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  context.reset();
  cairo_surface_finish(surface.get());
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    return Status::IOError("the PDF file " + std::string(path) +
                           " could not be written: " + cairo_status_to_string(status));
  }
  if (font_note != nullptr) *font_note = font.fallback_note();
  return Status::OK();
}

}  // namespace qav
