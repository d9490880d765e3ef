// The window's five event handlers, written once for every front end.
#ifndef TOLVANE_UI_HANDLERS_H_
#define TOLVANE_UI_HANDLERS_H_

#include "ui/convert_view.h"

namespace tolvane {

// Converts Text1's ratio into Text2, or shows the warning and changes nothing.
void Convert1Click(ConvertView& view);
// Converts Text2's decibels into Text1, or shows the warning and changes
// nothing.
void Convert2Click(ConvertView& view);
// Empties Text1, then Text2.
void ClearClick(ConvertView& view);
// Selects the whole text of the box that has just gained the focus.
void Text1GotFocus(ConvertView& view);
void Text2GotFocus(ConvertView& view);

}  // namespace tolvane

#endif  // TOLVANE_UI_HANDLERS_H_
