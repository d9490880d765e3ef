// Qt's own strings in the window (the warning's button, the text boxes'
// context menu) in Simplified Chinese, as every other word of it is.
#ifndef TOLVANE_UI_QT_QT_TRANSLATION_H_
#define TOLVANE_UI_QT_QT_TRANSLATION_H_

#include <QString>

namespace tolvane {

// The folder of Qt's installed translations.
QString QtTranslationsFolder();

// Loads Qt's Simplified Chinese strings from `folder` and installs them for
// the running application, whatever the user's language. Gives false and
// leaves Qt's English strings where the file is missing or unreadable.
// Call it once the QApplication is made.
bool InstallQtTranslation(const QString& folder = QtTranslationsFolder());

}  // namespace tolvane

#endif  // TOLVANE_UI_QT_QT_TRANSLATION_H_
