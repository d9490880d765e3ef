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

// The families to ask for `face`: the face itself, then its stand-ins. Qt
// takes the first one installed, without loading the whole font database to
// find out which that is. A face without stand-ins gives itself alone.
QStringList FontFamilies(std::string_view face);

}  // namespace tolvane

#endif  // TOLVANE_UI_QT_FONT_STAND_INS_H_
