// What an attachment icon needs of the composition window that holds it:
// the body text it lives in, the place-holder format of an external edit,
// the status line, and word of its end, so that the window clears every
// pointer it kept to it (the described icon, the pop-up's icon, a child
// window's edited icon) before they dangle.
#ifndef QRV_WINDOWS_SENDICONHOSTC_H
#define QRV_WINDOWS_SENDICONHOSTC_H

#include "foundation/StringC.h"

class MimeRichTextC;
class SendIconC;

class SendIconHostC {
public:
    virtual ~SendIconHostC() = default;

    // The body text the window's icons are inserted into.
    virtual MimeRichTextC* BodyText() = 0;
    // Not empty only while the body is written out for an external editor
    // or spelling checker: "%a" stands for an icon's number.
    virtual const StringC& GraphicPlaceholder() const = 0;
    // The window's message line.
    virtual void ShowStatus(const char* text) = 0;
    // Called at the start of the icon's destructor.
    virtual void IconDeleted(SendIconC* icon) = 0;
};

#endif
