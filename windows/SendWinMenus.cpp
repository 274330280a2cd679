// The composition window's File, Edit and Options menus.
#include "windows/SendWinP.h"

#include "shell/Resources.h"
#include "shell/XtText.h"
#include "prefs/MailPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SendButtonPrefC.h"
#include "prefs/SendPrefC.h"
#include "prefs/SigPrefC.h"
#include "toolkit/RowColC.h"
#include "windows/SendWinC.h"

#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/ToggleB.h>

namespace {

// The commands the sending, include, edit and external-edit code will
// carry; until then they only ring the bell.
void BellCB(Widget w, XtPointer, XtPointer)
{
    // The zero is a percentage relative to the user's bell setting, so the bell rings at its base
    // volume.
    XBell(XtDisplay(w), 0);
}

// The callback gets data untouched as its client data. Callbacks that go through Self need the
// window's record there, while BellCB ignores it and is registered with null.
Widget Push(Widget menu, const char* name, XtCallbackProc callback, XtPointer data)
{
    Widget button = XmCreatePushButton(menu, XtText(name), nullptr, 0);
    XtAddCallback(button, XmNactivateCallback, callback, data);
    XtManageChild(button);
    return button;
}

// The radio flag here only picks the indicator's look. That one entry excludes the others comes
// from the pulldown, so a radio toggle belongs in a menu made by Cascade with radio set as well.
Widget Toggle(Widget menu, const char* name, XtCallbackProc callback, XtPointer data,
              bool radio = false)
{
    Arg args[1];
    XtSetArg(args[0], XmNindicatorType, radio ? XmONE_OF_MANY : XmN_OF_MANY);
    Widget toggle = XmCreateToggleButton(menu, XtText(name), args, 1);
    // Without a callback the toggle simply holds its state until other code reads it.
    if (callback)
        XtAddCallback(toggle, XmNvalueChangedCallback, callback, data);
    XtManageChild(toggle);
    return toggle;
}

void Separator(Widget menu, const char* name)
{
    XtManageChild(XmCreateSeparator(menu, XtText(name), nullptr, 0));
}

// A cascade with its pulldown; radio pulldowns keep one entry set.
Widget Cascade(Widget menu, const char* name, const char* pulldownName, Widget& pulldown,
               bool radio = false)
{
    Arg args[1];
    XtSetArg(args[0], XmNradioBehavior, radio ? True : False);
    // The pulldown has to exist before its cascade button, which takes it as XmNsubMenuId through
    // the same one-slot args array. It is left unmanaged, since Motif posts it when the cascade is
    // used.
    pulldown = XmCreatePulldownMenu(menu, XtText(pulldownName), args, 1);
    XtSetArg(args[0], XmNsubMenuId, pulldown);
    Widget cascade = XmCreateCascadeButton(menu, XtText(name), args, 1);
    XtManageChild(cascade);
    return cascade;
}

// Every entry made here rings the bell and has no client data, so a callback that uses Self cannot
// simply be put in BellCB's place.
void PushAll(Widget menu, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        Push(menu, name, BellCB, nullptr);
}

// The cast is unchecked: each callback that calls this must have been registered with a SendWinP
// pointer as its client data.
SendWinP* Self(XtPointer data)
{
    return static_cast<SendWinP*>(data);
}

bool State(Widget toggle)
{
    return XmToggleButtonGetState(toggle);
}

void ClearCB(Widget, XtPointer data, XtPointer)
{
    Self(data)->Clear();
}

void CloseCB(Widget, XtPointer data, XtPointer)
{
    SendWinC* window = Self(data)->window;
    // In a part edit this passes true where CancelCB passes false, which is the only difference
    // between the two commands. In an ordinary window it passes false.
    window->Close(window->IsPartEdit());
}

void CancelCB(Widget, XtPointer data, XtPointer)
{
    Self(data)->window->Close(false);
}

// One callback serves the four header-row toggles and tells them apart by widget. Whatever is not
// Cc, Bcc or Fcc counts as the other-headers toggle, so a further toggle needs its own test before
// the last branch. The flag is stored before the headers are laid out again.
void ShowRowCB(Widget toggle, XtPointer data, XtPointer)
{
    SendWinP* p = Self(data);
    SendWinC* w = p->window;
    bool on = State(toggle);
    if (toggle == p->optCcTB)
        w->showCc = on;
    else if (toggle == p->optBccTB)
        w->showBcc = on;
    else if (toggle == p->optFccTB)
        w->showFcc = on;
    else
        w->showOther = on;
    p->LayoutHeaders();
}

// Motif also calls this when another entry of the radio group turns this one off, so the MIME and
// alternative entries need no callback of their own.
void MsgPlainCB(Widget toggle, XtPointer data, XtPointer)
{
    SendWinP* p = Self(data);
    bool plain = State(toggle);
    // Either plain choice is enough for the fixed font. With this entry turned off but
    // "optTextPlainTB" still set, the result is false or true, and the body stays fixed.
    p->UpdateFixedFont(plain || State(p->optTextPlainTB));
    // The settings row's toggle shows the opposite state and may not have been built. The last
    // False suppresses its callback, so MimeCB does not run and set the font a second time.
    if (p->optMimeTB)
        XmToggleButtonSetState(p->optMimeTB, plain ? False : True, False);
}

void TextPlainCB(Widget toggle, XtPointer data, XtPointer)
{
    SendWinP* p = Self(data);
    // The message type counts too: turning plain text off here keeps the fixed font while
    // "optMsgPlainTB" is set.
    p->UpdateFixedFont(State(toggle) || State(p->optMsgPlainTB));
}

// Serves both the part edit's menu entry and the toggle in the settings row.
void WrapCB(Widget toggle, XtPointer data, XtPointer)
{
    Self(data)->window->SetWrap(State(toggle));
}

void SendPrefCB(Widget, XtPointer data, XtPointer)
{
    SendPrefs().Edit(Self(data)->window->Shell());
}

void MailPrefCB(Widget, XtPointer data, XtPointer)
{
    MailPrefs().Edit(Self(data)->window->Shell());
}

void ButtonPrefCB(Widget, XtPointer data, XtPointer)
{
    SendWinC* window = Self(data)->window;
    SendButtonPrefs().Edit(window->Shell(), window->ButtonBar());
}

void ReplyPrefCB(Widget, XtPointer data, XtPointer)
{
    ReplyPrefs().Edit(Self(data)->window->Shell());
}

void SigPrefCB(Widget, XtPointer data, XtPointer)
{
    SigPrefs().Edit(Self(data)->window->Shell());
}

}  // namespace

// The menu bar comes first because the Edit and Options cascades are created in it. Each Connect
// step follows the building of its menu. A part edit gets the short options menu, so the
// header-row, message-type and text-type toggles are not created for it here.
void SendWinP::BuildMenus()
{
    window->AddMenuBar();
    BuildFileMenu();
    ConnectIncludeCommands();
    BuildEditMenu();
    ConnectEditCommands();
    if (window->IsPartEdit())
        BuildPartEditOptions();
    else
        BuildOptionsMenu();
}

// Entries appear in the order they are created. In a part edit the check and send members stay
// null, and in an ordinary window fileCancelPB does, so code that touches these must allow for
// null.
void SendWinP::BuildFileMenu()
{
    Widget menu = window->FilePD();
    bool partEdit = window->IsPartEdit();
    fileEditPB = Push(menu, "fileEditPB", EditCB, this);
    fileSpellPB = Push(menu, "fileSpellPB", SpellCB, this);
    Widget pulldown = nullptr;
    fileIncCB = Cascade(menu, "fileIncCB", "fileIncPD", pulldown);
    PushAll(pulldown, {"fileIncTextPB", "fileIncFilePB", "fileIncMsgPB"});
    Widget sigPulldown = nullptr;
    // The signature cascade is a child of the include pulldown, not of the File menu, which makes
    // it a second-level submenu.
    Cascade(pulldown, "fileIncSigCB", "fileIncSigPD", sigPulldown);
    PushAll(sigPulldown,
            {"fileIncExtPSigPB", "fileIncExtESigPB", "fileIncIntPSigPB", "fileIncIntESigPB"});
    // This call overwrites pulldown with the new menu, so everything meant for the include menu
    // must be added before it.
    fileAddCB = Cascade(menu, "fileAddCB", "fileAddPD", pulldown);
    PushAll(pulldown, {"fileAddMixPB", "fileAddDigPB", "fileAddAltPB", "fileAddParPB"});
    if (!partEdit)
        fileCheckPB = Push(menu, "fileCheckPB", CheckCB, this);
    fileSavePB = Push(menu, "fileSavePB", SaveCB, this);
    fileLoadPB = Push(menu, "fileLoadPB", LoadCB, this);
    Separator(menu, "fileSep1");
    if (!partEdit) {
        fileSendKeepPB = Push(menu, "fileSendKeepPB", SendKeepCB, this);
        fileSendPB = Push(menu, "fileSendPB", SendCB, this);
        fileSendClosePB = Push(menu, "fileSendClosePB", SendCloseCB, this);
        Separator(menu, "fileSep2");
    }
    fileClearPB = Push(menu, "fileClearPB", ClearCB, this);
    fileClosePB = Push(menu, "fileClosePB", CloseCB, this);
    if (partEdit)
        fileCancelPB = Push(menu, "fileCancelPB", CancelCB, this);
}

void SendWinP::BuildEditMenu()
{
    editCB = Cascade(window->MenuBar(), "editCB", "editPD", editPD);
    editUndeletePB = Push(editPD, "editUndeletePB", BellCB, nullptr);
    // The entry starts greyed out, as a new window has nothing to undelete.
    XtSetSensitive(editUndeletePB, False);
    Separator(editPD, "editSep1");
    // Collects the formatting entries in menu order: 5 styles, 2 sizes, the colour cascade, 5
    // alignments and 6 excerpt and margin entries, 19 in all. Undelete stays out of the list.
    auto style = [this](const char* name) {
        editStyleEntries.push_back(Push(editPD, name, BellCB, nullptr));
    };
    for (const char* name :
         {"editPlainPB", "editBoldPB", "editItalicPB", "editFixedPB", "editUnderPB"})
        style(name);
    Separator(editPD, "editSep2");
    style("editBiggerPB");
    style("editSmallerPB");
    Widget colors = nullptr;
    // Only the cascade joins the list, not the colours below it; making it insensitive is enough
    // to keep its pulldown from being opened.
    editStyleEntries.push_back(Cascade(editPD, "editColorCB", "editColorPD", colors));
    PushAll(colors, {"colorRedPB", "colorGreenPB", "colorBluePB", "colorYellowPB", "colorMagentaPB",
                     "colorCyanPB", "colorBlackPB", "colorWhitePB"});
    Separator(colors, "colorSep1");
    PushAll(colors, {"colorNonePB"});
    Separator(editPD, "editSep3");
    for (const char* name :
         {"editFlushLeftPB", "editFlushRightPB", "editFlushBothPB", "editCenterPB", "editNoFillPB"})
        style(name);
    Separator(editPD, "editSep4");
    for (const char* name : {"editExcerptMorePB", "editExcerptLessPB", "editLeftMarginInPB",
                             "editLeftMarginOutPB", "editRightMarginInPB", "editRightMarginOutPB"})
        style(name);
    // Comes last because the entries are looked up by name and those not yet created would be
    // skipped.
    SetAcceleratorTexts();
}

// Sets only the text shown beside an entry. XmNacceleratorText binds no key, so a changed key must
// be changed where it is bound as well.
void SendWinP::SetAcceleratorTexts()
{
    struct AcceleratorC {
        const char* name;
        const char* emacs;
        const char* other;
    };
    // Names must match those given in BuildEditMenu. A null text leaves the entry alone:
    // "editRightMarginInPB" shows Ctrl + 7 in emacs mode and gets no text from here otherwise.
    static const AcceleratorC table[] = {
        {"editUndeletePB", "Ctrl + Y", "Ctrl + Z"},
        {"editPlainPB", "Ctrl + 0", "Ctrl + P"},
        {"editBoldPB", "Ctrl + 1", "Ctrl + B"},
        {"editItalicPB", "Ctrl + 2", "Ctrl + I"},
        {"editFixedPB", "Ctrl + 3", "Ctrl + F"},
        {"editUnderPB", "Ctrl + -", "Ctrl + -"},
        {"editBiggerPB", "Ctrl + 4", "Ctrl + ."},
        {"editSmallerPB", "Meta + 4", "Ctrl + ,"},
        {"editFlushLeftPB", "Ctrl + 5", "Ctrl + ["},
        {"editFlushRightPB", "Meta + 5", "Ctrl + ]"},
        {"editCenterPB", "Ctrl + =", "Ctrl + ="},
        {"editExcerptMorePB", "Ctrl + 8", "Meta + ."},
        {"editExcerptLessPB", "Meta + 8", "Meta + ,"},
        {"editLeftMarginInPB", "Ctrl + 6", "Ctrl + Shift + ."},
        {"editLeftMarginOutPB", "Meta + 6", "Ctrl + Shift + ,"},
        {"editRightMarginInPB", "Ctrl + 7", nullptr},
        {"editRightMarginOutPB", "Meta + 7", nullptr},
    };
    bool emacs = GetBooleanResource(window->Shell(), "emacsMode", False);
    for (const AcceleratorC& entry : table) {
        const char* text = emacs ? entry.emacs : entry.other;
        Widget item = XtNameToWidget(editPD, entry.name);
        if (!text || !item)
            continue;
        XmString label = XmStringCreateLocalized(XtText(text));
        XtVaSetValues(item, XmNacceleratorText, label, nullptr);
        // The widget keeps its own copy of the string, so this one is freed on each pass.
        XmStringFree(label);
    }
}

void SendWinP::BuildOptionsMenu()
{
    optCB = Cascade(window->MenuBar(), "optCB", "optPD", optPD);
    Push(optPD, "optPrefPB", SendPrefCB, this);
    Push(optPD, "optMailPB", MailPrefCB, this);
    Push(optPD, "optReplyPB", ReplyPrefCB, this);
    Push(optPD, "optSigPB", SigPrefCB, this);
    Push(optPD, "optButtPB", ButtonPrefCB, this);
    Separator(optPD, "optSep1");
    optCcTB = Toggle(optPD, "optCcTB", ShowRowCB, this);
    optBccTB = Toggle(optPD, "optBccTB", ShowRowCB, this);
    optFccTB = Toggle(optPD, "optFccTB", ShowRowCB, this);
    optOtherTB = Toggle(optPD, "optOtherTB", ShowRowCB, this);
    // The toggles take over the window's current flags. The final False keeps ShowRowCB from
    // running, so the headers are not laid out four times during construction.
    XmToggleButtonSetState(optCcTB, window->showCc, False);
    XmToggleButtonSetState(optBccTB, window->showBcc, False);
    XmToggleButtonSetState(optFccTB, window->showFcc, False);
    XmToggleButtonSetState(optOtherTB, window->showOther, False);
    optCheckAddrTB = Toggle(optPD, "optCheckAddrTB", nullptr, nullptr);
    Widget pulldown = nullptr;
    optMsgTypeCB = Cascade(optPD, "optMsgTypeCB", "optMsgTypePD", pulldown, true);
    optMsgPlainTB = Toggle(pulldown, "optMsgPlainTB", MsgPlainCB, this, true);
    optMsgMimeTB = Toggle(pulldown, "optMsgMimeTB", nullptr, nullptr, true);
    optMsgAltTB = Toggle(pulldown, "optMsgAltTB", nullptr, nullptr, true);
    // The variable now stands for the text-type pulldown; the message-type entries had to be made
    // before this.
    optTextTypeCB = Cascade(optPD, "optTextTypeCB", "optTextTypePD", pulldown, true);
    optTextPlainTB = Toggle(pulldown, "optTextPlainTB", TextPlainCB, this, true);
    optTextRichTB = Toggle(pulldown, "optTextRichTB", nullptr, nullptr, true);
}

// BuildSettingsRow stores its wrap toggle in the same member, so after calls to both only the
// later widget would be reachable through optWrapTB.
void SendWinP::BuildPartEditOptions()
{
    optCB = Cascade(window->MenuBar(), "optCB", "optPD", optPD);
    optWrapTB = Toggle(optPD, "optWrapTB", WrapCB, this);
}

// The settings row's toggles; "optMimeTB" draws the body in the fixed
// font while the message would go out as plain text.
static void MimeCB(Widget toggle, XtPointer data, XtPointer)
{
    SendWinP* p = Self(data);
    // The mirror of MsgPlainCB, with MIME off standing for a plain message. MIME off gives the
    // fixed font whatever the text type; MIME on gives it only while "optTextPlainTB" is set.
    p->UpdateFixedFont(!State(toggle) || State(p->optTextPlainTB));
}

// Needs optRC to exist already, since the toggles are created as children of its widget.
void SendWinP::BuildSettingsRow()
{
    Widget row = optRC->WidgetOf();
    auto make = [row](const char* name) {
        // The toggle is returned unmanaged and is handed to the row with the others through
        // SetChildren.
        return XmCreateToggleButton(row, XtText(name), nullptr, 0);
    };
    optMimeTB = make("optMimeTB");
    optWrapTB = make("optWrapTB");
    optAddSigTB = make("optAddSigTB");
    optDigSignTB = make("optDigSignTB");
    optEncryptTB = make("optEncryptTB");
    XtAddCallback(optMimeTB, XmNvalueChangedCallback, MimeCB, this);
    XtAddCallback(optWrapTB, XmNvalueChangedCallback, WrapCB, this);
    // This must remain a true array, because XtNumber takes the count, here 5, from its size; with
    // a pointer the count would be wrong.
    Widget toggles[] = {optMimeTB, optWrapTB, optAddSigTB, optDigSignTB, optEncryptTB};
    optRC->SetChildren(toggles, XtNumber(toggles));
}
