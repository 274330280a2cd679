#include "richtext/RichScreenP.h"

#include "shell/ColorNames.h"
#include "shell/VekAppC.h"

#include <algorithm>

RichScreenP::RichScreenP(RichScreenHostC* owner)
    : MimeRichTextP(this), host(owner), softLines(*this, *owner)
{
}

RichScreenP::~RichScreenP()
{
    // The soft lines hang from this record's chain head: they go first.
    for (TextLineC* l = firstLine; l; l = l->next)
        l->DeleteSoftLines();
    for (TextLineC* l = firstDeleted; l; l = l->next)
        l->DeleteSoftLines();
    DeleteCallbacks(cursorMoveCallbacks);
    DeleteCallbacks(textChangeCallbacks);
    DeleteCallbacks(linkCallbacks);
}

bool RichScreenP::ColorNameToPixel(const char* name, unsigned long* pixel)
{
    Pixel p = 0;
    if (!area || !::ColorNameToPixel(area, name, &p))
        return false;
    *pixel = p;
    return true;
}

StringC RichScreenP::PixelToColorName(unsigned long pixel)
{
    return area ? ::PixelToColorName(area, pixel) : StringC();
}

void RichScreenP::BusyCursor(bool on)
{
    if (vekApp)
        vekApp->BusyCursor(on);
}

void RichScreenP::GiveUpSelection()
{
}

void RichScreenP::Refresh()
{
    host->Refresh();
}

void RichScreenP::FormatLine(TextLineC* line)
{
    // A split while reading (deferred) or before the first exposure is
    // laid out with the rest later; an edit on the screen lays out its
    // lines itself, and leaves no whole new layout pending for the next
    // scroll to run.
    if (!realized || deferCount)
        changePending = true;
    if (realized)
        host->FormatLine(line);
}

void RichScreenP::TextChanged()
{
    host->TextChanged();
}

int RichScreenP::AverageCharWidth()
{
    const RichFontC& f = MainFont();
    return std::max(1, (f.MinWidth() + f.MaxWidth()) / 2);
}

int RichScreenP::LineHeight()
{
    const RichFontC& f = MainFont();
    return std::max(1, f.Ascent() + f.Descent());
}
