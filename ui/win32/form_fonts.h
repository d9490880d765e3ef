// The fonts of the window's controls at one dpi: made together, freed
// together, and made anew when the window moves to a screen of another dpi.
#ifndef TOLVANE_UI_WIN32_FORM_FONTS_H_
#define TOLVANE_UI_WIN32_FORM_FONTS_H_

#include <windows.h>

#include <vector>

#include "ui/form.h"

namespace tolvane::win32 {

class FormFonts {
 public:
  explicit FormFonts(int dpi);
  ~FormFonts();
  FormFonts(const FormFonts&) = delete;
  FormFonts& operator=(const FormFonts&) = delete;

  // The font for `request`: the named face at its size, or the system's
  // message font for the window default. Null if the system made none.
  HFONT For(const form::Font& request) const;

 private:
  struct Made {
    form::Font request;
    HFONT font;
  };

  std::vector<Made> named_;
  HFONT window_default_ = nullptr;
};

}  // namespace tolvane::win32

#endif  // TOLVANE_UI_WIN32_FORM_FONTS_H_
