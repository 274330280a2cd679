// Every rich-text widget of the program, shown or not: a dialog that
// changes how rich texts behave walks the widget tree from a top widget,
// pop-up children included, and knows a rich text by its drawing area
// "richTextArea", whose userData holds the rich-text object.
#ifndef QRV_PREFDIALOGS_RICHTEXTWALK_H
#define QRV_PREFDIALOGS_RICHTEXTWALK_H

#include <X11/Intrinsic.h>

#include <functional>

class MimeRichTextC;

// Calls call with every rich-text object below top (top included).
void WalkRichTexts(Widget top, const std::function<void(MimeRichTextC*)>& call);

#endif
