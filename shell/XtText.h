// The X Toolkit and the widget set take `String` (char*) for names and
// texts they never change; C++ literals are const.
#ifndef QRV_SHELL_XTTEXT_H
#define QRV_SHELL_XTTEXT_H

inline char* XtText(const char* text)
{
    return const_cast<char*>(text);
}

#endif
