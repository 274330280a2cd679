/*
 * Flips mapped before calling each hook, and unlists the graphic on destruction.
 */
#include "richtext/RichGraphicC.h"

RichGraphicC::~RichGraphicC()
{
    if (owner)
        owner->ForgetGraphic(this);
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
