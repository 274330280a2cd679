/*
 * Each default ignores its arguments and changes no state, so a subclass overrides just the calls
 * it can serve.
 */
#include "richtext/RichTextEnvC.h"

bool RichTextEnvC::ColorNameToPixel(const char*, unsigned long*)
{
    return false;
}

StringC RichTextEnvC::PixelToColorName(unsigned long)
{
    return StringC();
}

void RichTextEnvC::BusyCursor(bool)
{
}

void RichTextEnvC::GiveUpSelection()
{
}

void RichTextEnvC::Refresh()
{
}

void RichTextEnvC::FormatLine(TextLineC*)
{
}

void RichTextEnvC::TextChanged()
{
}
