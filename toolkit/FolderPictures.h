// The built-in pictures of the folder icons, in XPM form: eight of 48 by 48
// pixels for the large-icon view and eight of 16 by 16 for the small icons.
// Entry i of a table: 0 in-box, not shown, no new mail; 1 in-box, not
// shown, new mail; 2 in-box, shown, no new mail; 3 in-box, shown, new mail;
// 4 to 7 the same four cases for any other folder.
#ifndef QRV_TOOLKIT_FOLDERPICTURES_H
#define QRV_TOOLKIT_FOLDERPICTURES_H

#include "foundation/XpmDataT.h"

// The table of eight, composed at the first call and kept.
const XpmDataT* LargeFolderPictures();
const XpmDataT* SmallFolderPictures();

#endif
