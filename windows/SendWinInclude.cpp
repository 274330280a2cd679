// The include commands of the composition window: files described in the
// attachment description dialog, text files, signatures and empty
// containers, put in at the insertion cursor as text or as icons.
// Before X's headers, whose None would stand for the message layer's.
#include "mailstore/MsgC.h"

#include "windows/SendWinP.h"

#include "compose/OutgoingText.h"
#include "content/Base64Coder.h"
#include "content/BinhexCoder.h"
#include "content/CharsetText.h"
#include "content/QpCoder.h"
#include "content/UuencodeCoder.h"
#include "foundation/FileUtils.h"
#include "shell/XtText.h"
#include "prefs/SigPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "toolkit/FileChooserWinC.h"
#include "windows/IncludeWinC.h"
#include "windows/SendIconC.h"
#include "windows/SendWinC.h"

#include <Xm/Frame.h>
#include <Xm/MessageB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cerrno>
#include <cstring>

namespace {

SendWinP* Self(void* data)
{
    return static_cast<SendWinP*>(data);
}

// A text file's text in the body's UTF-8, its bytes read in the set they
// go out labelled with (iso-8859-1 where nothing tells).
bool ReadFileText(const char* name, StringC& text)
{
    StringC bytes;
    if (!bytes.ReadFile(name))
        return false;
    text.Clear();
    AppendAsUtf8(bytes, StoredTextCharset(bytes), text);
    return true;
}

struct SignatureEntryC {
    const char* name;
    StringC (SigPrefC::*read)() const;
    bool enriched;
};

const SignatureEntryC signatureEntries[] = {
    {"fileIncExtPSigPB", &SigPrefC::ExternalPlainSignature, false},
    {"fileIncExtESigPB", &SigPrefC::ExternalEnrichedSignature, true},
    {"fileIncIntPSigPB", &SigPrefC::InternalPlainSignature, false},
    {"fileIncIntESigPB", &SigPrefC::InternalEnrichedSignature, true},
};

const char* const containerEntries[][2] = {{"fileAddMixPB", "multipart/mixed"},
                                           {"fileAddDigPB", "multipart/digest"},
                                           {"fileAddAltPB", "multipart/alternative"},
                                           {"fileAddParPB", "multipart/parallel"}};

void SignatureCB(Widget w, XtPointer self, XtPointer)
{
    for (const SignatureEntryC& entry : signatureEntries)
        if (strcmp(XtName(w), entry.name) == 0)
            Self(self)->DoIncludeSignature((SigPrefs().*entry.read)(), entry.enriched);
}

void ContainerCB(Widget w, XtPointer self, XtPointer)
{
    for (const auto& entry : containerEntries)
        if (strcmp(XtName(w), entry[0]) == 0)
            Self(self)->DoAddContainer(entry[1]);
}

void IncludeFileCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->DoIncludeFile();
}

void IncludeTextCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->DoIncludeText();
}

void IncludeMessageCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->DoIncludeMessage();
}

// The entry named in the pulldown of a cascade button, or null.
Widget Entry(Widget cascade, const char* name)
{
    Widget pulldown = nullptr;
    if (cascade)
        XtVaGetValues(cascade, XmNsubMenuId, &pulldown, nullptr);
    return pulldown ? XtNameToWidget(pulldown, name) : nullptr;
}

// The entry's command in place of the bell it was built with.
void Connect(Widget entry, XtCallbackProc callback, XtPointer self)
{
    if (!entry)
        return;
    XtRemoveAllCallbacks(entry, XmNactivateCallback);
    XtAddCallback(entry, XmNactivateCallback, callback, self);
}

}  // namespace

void SendWinP::ConnectIncludeCommands()
{
    Connect(Entry(fileIncCB, "fileIncFilePB"), IncludeFileCB, this);
    Connect(Entry(fileIncCB, "fileIncTextPB"), IncludeTextCB, this);
    Connect(Entry(fileIncCB, "fileIncMsgPB"), IncludeMessageCB, this);
    Widget signatures = Entry(fileIncCB, "fileIncSigCB");
    for (const SignatureEntryC& entry : signatureEntries)
        Connect(Entry(signatures, entry.name), SignatureCB, this);
    for (const auto& entry : containerEntries)
        Connect(Entry(fileAddCB, entry[0]), ContainerCB, this);
}

// Plain text keeps "<" and the like literal; the body goes back to
// enriched for what the user types next.  Included text begins a line of
// its own, never the rest of the line the cursor is on.
void SendWinP::InsertText(const CharSpanC& text, RichTextType type)
{
    if (text.length && !body->CursorAtLineStart()) {
        body->SetTextType(RichTextType::Plain);
        body->InsertString("\n");
    }
    body->SetTextType(type);
    body->InsertString(text);
    body->SetTextType(RichTextType::Enriched);
}

// An icon whose part could not be written has been reported and stays
// out of the body, so it is never sent.
void SendWinP::InsertIcon(std::unique_ptr<SendIconC> icon)
{
    if (!icon->Part())
        return;
    AddIcon(icon.get());
    body->InsertGraphic(icon.release());
}

void SendWinP::DoIncludeSignature(const StringC& text, bool enriched)
{
    InsertText(text, enriched ? RichTextType::Enriched : RichTextType::Plain);
}

void SendWinP::DoAddContainer(const char* type)
{
    InsertIcon(std::make_unique<SendIconC>(window, type, nullptr));
}

void SendWinP::DoIncludeFile()
{
    window->BusyCursor(true);
    if (!includeFileWin) {
        includeFileWin = std::make_unique<FileChooserWinC>(window->Shell(), "includeFileWin");
        includeFileWin->AddOkCallback(IncludeFileOk, this);
        includeFileWin->HideList();
        includeFileWin->HideImapField();
    }
    // Each use names its files afresh: names left from the last use would
    // run into the ones typed now.
    includeFileWin->DeselectAll();
    includeFileWin->Show(window->Shell());
    window->BusyCursor(false);
}

void SendWinP::DoIncludeText()
{
    window->BusyCursor(true);
    if (!includeTextWin) {
        includeTextWin = std::make_unique<FileChooserWinC>(window->Shell(), "includeTextWin");
        Widget pane = includeTextWin->PanedWindow();
        Arg args[1];
        XtSetArg(args[0], XmNshadowType, XmSHADOW_ETCHED_IN);
        Widget center = XmCreateFrame(pane, XtText("centerFrame"), nullptr, 0);
        XtVaSetValues(center, XmNshadowThickness, 0, nullptr);
        Widget frame = XmCreateFrame(center, XtText("includeFrame"), args, 1);
        XtVaSetValues(frame, XmNchildType, XmFRAME_TITLE_CHILD, XmNchildHorizontalAlignment,
                      XmALIGNMENT_CENTER, nullptr);
        Arg radioArgs[2];
        XtSetArg(radioArgs[0], XmNorientation, XmHORIZONTAL);
        XtSetArg(radioArgs[1], XmNpacking, XmPACK_TIGHT);
        Widget radio = XmCreateRadioBox(frame, XtText("includeRadio"), radioArgs, 2);
        incTextAsTextTB = XmCreateToggleButton(radio, XtText("incTextAsTextTB"), nullptr, 0);
        incTextAsIconTB = XmCreateToggleButton(radio, XtText("incTextAsIconTB"), nullptr, 0);
        XmToggleButtonSetState(incTextAsTextTB, True, False);
        Widget toggles[] = {incTextAsTextTB, incTextAsIconTB};
        XtManageChildren(toggles, 2);
        XtManageChild(radio);
        XtManageChild(frame);
        XtManageChild(center);
        includeTextWin->AddOkCallback(IncludeTextOk, this);
        includeTextWin->HideList();
        includeTextWin->HideImapField();
    }
    includeTextWin->DeselectAll();
    includeTextWin->Show(window->Shell());
    window->BusyCursor(false);
}

// Each chosen file as text or as a text/plain icon; a file that cannot be
// read keeps the chooser up, the others still go in.
void SendWinP::IncludeTextOk(void* names, void* self)
{
    SendWinP* p = Self(self);
    const StringListC& files = *static_cast<StringListC*>(names);
    p->window->BusyCursor(true);
    bool asText = XmToggleButtonGetState(p->incTextAsTextTB);
    for (unsigned i = 0; i < files.Size(); i++) {
        const StringC& name = *files[i];
        if (!asText) {
            StringC base(BaseName(name));
            p->InsertIcon(
                std::make_unique<SendIconC>(p->window, "text/plain", name.data, base.data));
            continue;
        }
        StringC text;
        if (ReadFileText(name.data, text)) {
            p->InsertText(text, RichTextType::Plain);
            continue;
        }
        p->window->PopupMessage(
            (StringC("Could not read file: \"") + name + "\".\n" + SystemErrorText(errno)).data,
            XmDIALOG_ERROR);
        p->includeTextWin->SetAccepted(false);
    }
    p->window->BusyCursor(false);
}

void SendWinP::IncludeFileOk(void* names, void* self)
{
    SendWinP* p = Self(self);
    p->window->BusyCursor(true);
    p->DescriptionDialog();
    p->editingIcon = false;
    p->fileDataWin->ShowFiles(*static_cast<StringListC*>(names));
    p->window->BusyCursor(false);
}

IncludeWinC* SendWinP::DescriptionDialog()
{
    if (!fileDataWin) {
        fileDataWin = std::make_unique<IncludeWinC>(window->Shell());
        AddCallback(fileDataWin->OkCallbacks(), FileDataOk, this);
        fileDataWin->AddHideCallback(FileDataHidden, this);
    }
    return fileDataWin.get();
}

void SendWinP::FileDataOk(void* dialog, void* self)
{
    Self(self)->TakeDescription(*static_cast<IncludeWinC*>(dialog));
}

void SendWinP::TakeDescription(IncludeWinC& dialog)
{
    if (editingIcon) {
        // The icon may have been deleted while the dialog was up.
        if (!describedIcon)
            return;
        describedIcon->StopAnimation();
        describedIcon->Deselect();
        if (!dialog.InsertsAsText()) {
            describedIcon->SetFromDescription(dialog.Values());
            return;
        }
        // Taken out as a deletion is, so Undo can bring it back.
        body->MoveCursorToGraphic(describedIcon, 0);
        body->RemoveGraphic(describedIcon);
        describedIcon = nullptr;
    } else if (!dialog.InsertsAsText()) {
        InsertIcon(std::make_unique<SendIconC>(window, dialog.Values()));
        return;
    }
    InsertFileText(dialog);
}

// The file's text.  A text file (or a message) reads as it was whatever
// coder the dialog names: the body's own encoding carries its bytes when
// the message goes out, so a coder here would only put its output before
// the reader.  Any other file goes in as the chosen coder writes it.
void SendWinP::InsertFileText(IncludeWinC& dialog)
{
    StringC name = dialog.FileName();
    int encoding = dialog.Encoding();
    RichTextType type = RichTextType::Plain;
    if (encoding == ENC_NONE && dialog.IsEnriched())
        type = RichTextType::Enriched;
    else if (encoding == ENC_NONE && dialog.IsRichtext())
        type = RichTextType::Richtext;
    StringC text;
    bool textMode = dialog.Type().StartsWith("text/", 5, 0, false);
    bool textFile = textMode || dialog.Type().Equals("message/rfc822", 0, false);
    if (textFile)
        encoding = ENC_NONE;
    bool asIs = encoding == ENC_NONE || encoding == ENC_8BIT || dialog.PreEncoded();
    bool read = textFile ? ReadFileText(name.data, text)
                : asIs   ? text.ReadFile(name.data)
                : encoding == ENC_QUOTED_PRINTABLE
                    ? QpEncodeFileToText(name.data, text, true, nullptr, 0, 0)
                : encoding == ENC_BASE64
                    ? Base64EncodeFileToText(name.data, text, textMode, nullptr, 0, 0)
                : encoding == ENC_UUENCODE ? UuencodeFileToText(name.data, text)
                : encoding == ENC_BINHEX   ? BinhexEncodeFileToText(name.data, text)
                                           : text.ReadFile(name.data);
    if (!read) {
        window->PopupMessage(
            (StringC("Could not read file: \"") + name + "\".\n" + SystemErrorText(errno)).data,
            XmDIALOG_ERROR);
        return;
    }
    InsertText(text, type);
}

void SendWinP::FileDataHidden(void*, void* self)
{
    SendWinP* p = Self(self);
    if (p->editingIcon && p->describedIcon) {
        p->describedIcon->StopAnimation();
        p->describedIcon->Deselect();
    }
}
