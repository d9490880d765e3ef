// What assistive technology sees of a TextBox: an editable text whose value
// and text are the whole text, whichever way the box draws it.
#ifndef TOLVANE_UI_QT_TEXT_BOX_ACCESSIBLE_H_
#define TOLVANE_UI_QT_TEXT_BOX_ACCESSIBLE_H_

namespace tolvane {

// Makes every TextBox answer to accessibility through the box's own
// interface. Safe to call more than once.
void InstallTextBoxAccessibility();

}  // namespace tolvane

#endif  // TOLVANE_UI_QT_TEXT_BOX_ACCESSIBLE_H_
