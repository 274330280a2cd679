/*
 * Builds a dialog with a read-only rich-text pane above an OK and a help button, and forwards
 * title, size, wrapping and text to it. The three text setters share one helper, Replace, and
 * differ only in the text type and whether the fixed font is forced. The pane lives as long as the
 * dialog, so each new text must also replace the modes left by the one before.
 */
#include "windows/LocalTextWinC.h"

#include "shell/VekAppC.h"
#include "shell/ShellTitle.h"
#include "shell/XtText.h"
#include "prefs/ReadPrefC.h"
#include "richtext/MimeRichTextC.h"

#include <Xm/PushB.h>

LocalTextWinC::LocalTextWinC(Widget parent) : VekDialogC("localTextWin", parent)
{
    const ReadPrefC& prefs = ReadPrefs();
    // The array holds exactly the six resources set below; a seventh needs a larger size.
    Arg args[6];
    Cardinal n = 0;
    XtSetArg(args[n], XtText("rows"), prefs.bodyRows);
    n++;
    XtSetArg(args[n], XtText("columns"), prefs.columns);
    n++;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    richText.reset(new MimeRichTextC(appForm, "richText", args, n));
    richText->SetEditable(false);
    richText->SetResizeWidth(!prefs.wrap);
    XtManageChild(richText->MainWidget());

    AddButtonBox();
    Widget ok = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    Widget help = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    // OK runs DoHide with this dialog as client data.
    XtAddCallback(ok, XmNactivateCallback, DoHide, this);
    XtAddCallback(help, XmNactivateCallback, VekAppC::DoHelp, XtText("helpcard"));
    Widget buttons[] = {ok, help};
    XtManageChildren(buttons, 2);
    AddHelpCallbacks();
}

// Defined here, where MimeRichTextC is a complete type: the header only declares it, and the
// unique_ptr needs the full class to delete the pane.
LocalTextWinC::~LocalTextWinC() = default;

void LocalTextWinC::SetTitle(const char* text)
{
    SetShellTitle(shell, text);
}

static void Replace(MimeRichTextC& pane, RichTextType type, bool fixed, const CharSpanC& text)
{
    pane.SetTextType(type);
    pane.SetForceFixed(fixed);
    pane.SetString(text);
    pane.ScrollTop();
}

void LocalTextWinC::SetPlainText(const CharSpanC& text)
{
    Replace(*richText, RichTextType::Plain, true, text);
}

void LocalTextWinC::SetRichText(const CharSpanC& text)
{
    Replace(*richText, RichTextType::Richtext, false, text);
}

void LocalTextWinC::SetEnrichedText(const CharSpanC& text)
{
    Replace(*richText, RichTextType::Enriched, false, text);
}

void LocalTextWinC::SetUnquoteFrom(bool on)
{
    richText->SetUnquoteFrom(on);
}

void LocalTextWinC::SetSize(int rows, int columns)
{
    richText->SetSize(rows, columns, shell);
}

void LocalTextWinC::SetWrap(bool on)
{
    richText->SetResizeWidth(!on);
}
