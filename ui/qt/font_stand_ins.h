// Installed faces that stand in for the window's Chinese fonts where those
// are missing, as on most Linux systems.
#ifndef TOLVANE_UI_QT_FONT_STAND_INS_H_
#define TOLVANE_UI_QT_FONT_STAND_INS_H_

#include <QStringList>
#include <string_view>
#include <vector>

namespace tolvane {

struct FontStandIn {
  std::string_view face;
  QStringList substitutes;  // tried in this order
};

// Song/Ming faces for 宋体, a calligraphic one for 隶书.
std::vector<FontStandIn> FontStandIns();

// Maps each face that is not installed to its substitutes, for the whole
// application. Call it after the QApplication is made and before any widget.
void InstallFontStandIns();

}  // namespace tolvane

#endif  // TOLVANE_UI_QT_FONT_STAND_INS_H_
