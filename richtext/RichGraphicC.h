// The base of every object drawn inside a rich-text document, one per
// graphic run.  The layout gives it a box of the size it reports, the
// screen tells it when it is shown and hidden, and the writers ask it for
// its text form.
#ifndef QRV_RICHTEXT_RICHGRAPHICC_H
#define QRV_RICHTEXT_RICHGRAPHICC_H

#include "foundation/StringC.h"
#include "richtext/RichGraphicOwnerC.h"

#include <X11/Xlib.h>

class RichGraphicC {
public:
    // The box in document pixels; right and bottom are inclusive.
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    int width = 0;
    int height = 0;
    // While set, destroying the graphic's run destroys the graphic.
    bool goesWithRun = true;
    bool mapped = false;
    // The private record of the widget it was added to, or null.
    RichGraphicOwnerC* owner = nullptr;

    RichGraphicC() = default;
    RichGraphicC(const RichGraphicC&) = delete;
    RichGraphicC& operator=(const RichGraphicC&) = delete;

    // Called right after mapped is cleared / set.
    virtual void Hidden() = 0;
    virtual void Shown() = 0;
    // Takes the graphic out of its owner's graphics list.
    virtual ~RichGraphicC();
    // Draws the graphic at its box into the widget's drawable.
    virtual void Draw() = 0;
    virtual int Width() = 0;
    virtual int Height() = 0;
    // Appends the text that stands for the graphic when the document is
    // written out.
    virtual void TextForm(StringC& out) = 0;
    // Whether that text is content of its own lines (an included text),
    // which the plain form starts on a new line; a place-holder or a
    // name stays where the graphic stands.
    virtual bool TextFormBeginsLine() { return false; }
    virtual void SingleClick(XButtonEvent* event) = 0;
    virtual void DoubleClick(XButtonEvent* event) = 0;
    virtual void PostMenu(XButtonEvent* event) = 0;

    void Hide();
    void Show();
};

#endif
