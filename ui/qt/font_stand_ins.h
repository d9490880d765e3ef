// Installed faces that stand in for the window's Chinese fonts where those
// are missing, as on most Linux systems.
#ifndef TOLVANE_UI_QT_FONT_STAND_INS_H_
#define TOLVANE_UI_QT_FONT_STAND_INS_H_

#include <QString>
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

// Starts reading fontconfig's configuration on a thread of its own. Call it
// first thing, before the QApplication is made: the configuration is read
// on first use and takes longer than anything else on the way to the first
// frame, but read beside Qt's connection to the display it costs that way
// nothing. FontFamily() waits for it to be read.
void StartReadingFontConfiguration();

// The one family to ask for `face`: the face itself where it is installed,
// else its first stand-in that is, else the face all the same (and Qt's own
// fallback draws it). Needs a QGuiApplication.
QString FontFamily(std::string_view face);

}  // namespace tolvane

#endif  // TOLVANE_UI_QT_FONT_STAND_INS_H_
