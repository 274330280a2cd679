// What the pointer and keyboard selections and the pastes of one rich-text
// widget remember between events: the click counting, the anchor a drag
// extends from, the automatic scrolling and the paste in progress.
#ifndef QRV_RICHTEXT_SELECTIONSTATEC_H
#define QRV_RICHTEXT_SELECTIONSTATEC_H

#include "richtext/TextPosC.h"

#include <X11/Intrinsic.h>

// The stretch a click selects and a drag extends by.
enum class SelectUnit { Char = 0, Word = 1, DisplayLine = 2, Document = 3 };

// Where a keyboard selection action moves an end to.
enum class KeyTarget {
    LeftChar,
    RightChar,
    LeftWord,
    RightWord,
    LineBeg,
    LineEnd,
    Up,
    Down,
    FileBeg,
    FileEnd
};

class SelectionStateC {
public:
    Time lastEventTime = CurrentTime;
    bool pasteAtPointer = false;

    int clickCount = 0;
    XtIntervalId clickTimer = 0;
    bool endPending = false;
    Widget savedWidget = nullptr;
    XEvent savedEvent = {};
    SelectUnit unit = SelectUnit::Char;
    TextPosC anchorBegin;
    TextPosC anchorEnd;

    XtIntervalId autoScrollTimer = 0;
    XEvent autoScrollEvent = {};
    int autoX = 0;
    int autoY = 0;
    const char* verticalAction = nullptr;
    const char* horizontalAction = nullptr;
};

#endif
