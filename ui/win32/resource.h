// Resource identifiers, shared by the resource script and the window code.
#ifndef TOLVANE_UI_WIN32_RESOURCE_H_
#define TOLVANE_UI_WIN32_RESOURCE_H_

// The icon group, and its two images: 256 colours and 32-bit with alpha.
#define TOLVANE_ICON_GROUP 1
#define TOLVANE_ICON_256_COLOURS 30001
#define TOLVANE_ICON_TRUE_COLOUR 30002

#endif  // TOLVANE_UI_WIN32_RESOURCE_H_
