// The text of a help or glossary window, filling its form below a title: a
// scrolled, word-wrapping XmText, or, with the window's "enrichedText", a
// rich-text pane that reads and writes card texts as text/enriched.
#ifndef QRV_TOOLKIT_HELPTEXTPANEC_H
#define QRV_TOOLKIT_HELPTEXTPANEC_H

#include "foundation/CallbackEntryC.h"
#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

#include <memory>

class MimeRichTextC;

class HelpTextPaneC {
public:
    // Made in form below above; the rich pane is named richName, the
    // XmText textName.
    HelpTextPaneC(Widget form, Widget above, bool rich, const char* textName,
                  const char* richName, bool editable);
    ~HelpTextPaneC();
    HelpTextPaneC(const HelpTextPaneC&) = delete;
    HelpTextPaneC& operator=(const HelpTextPaneC&) = delete;

    // The rich pane, or null for the XmText.
    MimeRichTextC* Rich() const { return rich.get(); }
    // The XmText, or the rich pane's drawing area.
    Widget TextWidget() const;

    // A card's text, scrolled to its top.
    void ShowCardText(const StringC& text);
    // A message of the program's, never read as markup.
    void ShowPlainText(const CharSpanC& text);
    // The text as the card is to be stored.
    StringC CardText() const;

    // fn (null, data) after every change of the text, the program's own
    // included.
    void OnChange(CallbackFn fn, void* data);

private:
    static void RelayCB(Widget w, XtPointer self, XtPointer callData);
    static void GoneCB(Widget w, XtPointer self, XtPointer callData);

    std::unique_ptr<MimeRichTextC> rich;
    Widget text = nullptr;
    CallbackEntryC changed;
};

#endif
