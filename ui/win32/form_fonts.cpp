/*
 * Walks the form's controls once, making a GDI font for each distinct named request, and later
 * finds the handles by comparing requests. Window-default requests share one message font, kept
 * apart. The object owns the handles, so they must not be used after it is destroyed.
 */
#include "ui/win32/form_fonts.h"

#include <string>

#include "ui/win32/dpi.h"
#include "ui/win32/utf16.h"

namespace tolvane::win32 {
namespace {

bool SameRequest(const form::Font& a, const form::Font& b) {
  return a.face == b.face && a.points == b.points && a.italic == b.italic;
}

HFONT MakeNamedFont(const form::Font& request, int dpi) {
  LOGFONTW font{};
  // A negative height means character height without internal leading: 8 points at 96 dpi give
  // -11, rounded from 10.67.
  font.lfHeight = -MulDiv(request.points, dpi, 72);
  font.lfWeight = form::kFontWeight;
  font.lfItalic = request.italic ? TRUE : FALSE;
  font.lfCharSet = form::kFontCharset;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring face = Utf16(request.face);
  // Cuts a long name to 31 units; the zeroed struct supplies the terminator.
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

}  // namespace

FormFonts::FormFonts(int dpi) {
  for (const form::Control& control : form::kControls) {
    // A font that failed is stored as null, so a later control with the same request tries again.
    if (control.font.IsWindowDefault() || For(control.font) != nullptr) {
      continue;
    }
    named_.push_back({control.font, MakeNamedFont(control.font, dpi)});
  }
  LOGFONTW message_font{};
  if (MessageFontForDpi(message_font, dpi)) {
    window_default_ = CreateFontIndirectW(&message_font);
  }
}

FormFonts::~FormFonts() {
  for (const Made& made : named_) {
    if (made.font != nullptr) DeleteObject(made.font);
  }
  if (window_default_ != nullptr) DeleteObject(window_default_);
}

HFONT FormFonts::For(const form::Font& request) const {
  if (request.IsWindowDefault()) return window_default_;
  for (const Made& made : named_) {
    if (SameRequest(made.request, request)) return made.font;
  }
  return nullptr;
}

}  // namespace tolvane::win32
