// What the find dialog asks of the pane it searches: the document with its
// cursor, the widget to stand over, and showing a match as the selection.
// The dialog reaches a pane only through this.
#ifndef QRV_RICHTEXT_RICHSEARCHTARGETC_H
#define QRV_RICHTEXT_RICHSEARCHTARGETC_H

#include <X11/Intrinsic.h>

class RichDocC;
class TextPosC;

class RichSearchTargetC {
public:
    virtual const RichDocC& SearchedDocument() const = 0;
    // The pane's own widget; the dialog goes over its outermost parent.
    virtual Widget SearchedWidget() const = 0;
    // Selects begin..end of one run (not offered as PRIMARY) with the
    // cursor at its begin or its end, and scrolls it into view.
    virtual void ShowMatch(const TextPosC& begin, const TextPosC& end, bool cursorAtBegin) = 0;

protected:
    ~RichSearchTargetC() = default;
};

#endif
