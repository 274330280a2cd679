#include "richtext/RichTextColors.h"

#include "richtext/MimeRichTextC.h"
#include "shell/Resources.h"

#include <Xm/Xm.h>

static void RestoreColors(void*, void* text)
{
    SetRichTextInvalidColors(static_cast<MimeRichTextC*>(text), false, false);
}

void SetRichTextInvalidColors(MimeRichTextC* text, bool invalid, bool restoreOnChange)
{
    Widget main = text->MainWidget();
    Screen* screen = XtScreen(main);
    Pixel white = WhitePixelOfScreen(screen);
    Pixel black = BlackPixelOfScreen(screen);
    const char* cls = "MimeRichTextC";
    Pixel background = invalid ? GetPixelSubresource(cls, main, "invalidBackground", black)
                               : GetPixelSubresource(cls, main, "background", white);
    Pixel foreground = invalid ? GetPixelSubresource(cls, main, "invalidForeground", white)
                               : GetPixelSubresource(cls, main, "foreground", black);
    // Armed once, however often the field is marked invalid; a restore
    // lets go of it.  The end of the deferral may itself tell of a change.
    text->RemoveTextChangeCallback(RestoreColors, text);
    text->Defer(true);
    text->SetBackground(background);
    text->SetForeground(foreground);
    text->Defer(false);
    if (!invalid)
        return;
    XmProcessTraversal(text->TextArea(), XmTRAVERSE_CURRENT);
    if (restoreOnChange)
        text->AddTextChangeCallback(RestoreColors, text);
}
