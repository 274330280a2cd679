#include "richtext/RichGraphicC.h"

#include "richtext/MimeRichTextP.h"

RichGraphicC::~RichGraphicC()
{
    if (owner)
        owner->graphics.Remove(this);
}

void RichGraphicC::Hide()
{
    mapped = false;
    Hidden();
}

void RichGraphicC::Show()
{
    mapped = true;
    Shown();
}
