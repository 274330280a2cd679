// The title of a top-level shell from UTF-8 text.  Xt writes WM_NAME as a
// STRING (Latin-1) unless told otherwise, so a title that is not ASCII
// goes out as UTF8_STRING, and _NET_WM_NAME carries it too, which is what
// window managers read first.
#ifndef QRV_SHELL_SHELLTITLE_H
#define QRV_SHELL_SHELLTITLE_H

#include <X11/Intrinsic.h>

enum class TitleParts { Title, TitleAndIconName };

void SetShellTitle(Widget shell, const char* utf8, TitleParts parts = TitleParts::Title);

#endif
