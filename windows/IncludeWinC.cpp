// Before X's headers, whose None would stand for the message layer's.
#include "content/MsgPartC.h"

#include "windows/IncludeWinC.h"

#include "compose/OutgoingText.h"
#include "compose/ParamText.h"
#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "content/MailcapFileC.h"
#include "foundation/FileUtils.h"
#include "foundation/MappedFileC.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/MimeTypes.h"
#include "prefs/MailPrefC.h"
#include "toolkit/RowColC.h"
#include "windows/SendIconC.h"

#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The cast is unchecked: it holds because the callbacks that use it are registered with this, an
// IncludeWinC pointer, as their client data.
IncludeWinC* Self(XtPointer data)
{
    return static_cast<IncludeWinC*>(data);
}

// A null widget counts as off, so a toggle that has not been built reads as not chosen.
bool On(Widget toggle)
{
    return toggle && XmToggleButtonGetState(toggle);
}

// The second True asks for notification. It makes the radio box clear the toggle that was on, and
// it runs the value-changed callbacks, so setting an include toggle from code can reach UpdateRows
// through IncludeChangedCB just as a click does.
void Set(Widget toggle)
{
    XmToggleButtonSetState(toggle, True, True);
}

StringC FieldText(Widget w)
{
    // The getter depends on the widget class, since the dialog mixes one-line text fields with the
    // multi-line otherText and bodyText. Both getters return allocated text that the caller must
    // release, hence the XtFree once value has been made from it.
    char* text = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
    StringC value(text ? text : "");
    XtFree(text);
    return value;
}

void SetField(Widget w, const CharSpanC& text)
{
    // The span is turned into a StringC first. Where that has no data pointer, the widget is given
    // an empty string instead of null, so clearing a field goes through here too.
    StringC value(text);
    if (XmIsTextField(w))
        XmTextFieldSetString(w, value.data ? value.data : XtText(""));
    else
        XmTextSetString(w, value.data ? value.data : XtText(""));
}

// Returns the inner radio box, which is the parent for the toggles. The frame around it is what a
// form or grid has to place, so callers reach it with XtParent on the result.
Widget RadioBox(Widget parent, const char* frameName, const char* radioName, bool vertical)
{
    Widget frame = XmCreateFrame(parent, XtText(frameName), nullptr, 0);
    Arg args[2];
    XtSetArg(args[0], XmNorientation, vertical ? XmVERTICAL : XmHORIZONTAL);
    XtSetArg(args[1], XmNpacking, vertical ? XmPACK_COLUMN : XmPACK_TIGHT);
    Widget radio = XmCreateRadioBox(frame, XtText(radioName), args, 2);
    XtManageChild(radio);
    XtManageChild(frame);
    return radio;
}

bool StartsWith(const StringC& text, const char* prefix)
{
    return text.StartsWith(prefix, static_cast<unsigned>(strlen(prefix)), 0, false);
}

// Each name becomes the widget name of a menu button, and CharsetCB copies that widget name into
// the field. The strings must therefore be the exact charset values, not captions.
const char* const charsets[] = {"us-ascii",   "iso-8859-1", "iso-8859-2", "iso-8859-3",
                                "iso-8859-4", "iso-8859-5", "iso-8859-6", "iso-8859-7",
                                "iso-8859-8", "iso-8859-9"};

// The type pulldowns, by the beginning of the types they hold.
const char* const cascadeNames[][3] = {
    {"application/", "typeAppCB", "typeAppPD"}, {"audio/", "typeAudioCB", "typeAudioPD"},
    {"image/", "typeImageCB", "typeImagePD"},   {"message/", "typeMsgCB", "typeMsgPD"},
    {"multipart/", "typeMultCB", "typeMultPD"}, {"text/", "typeTextCB", "typeTextPD"},
    {"video/", "typeVideoCB", "typeVideoPD"}};

}  // namespace

IncludeWinC::IncludeWinC(Widget parent) : VekDialogC("fileDataWin", parent)
{
    // The parameter rows come and go with the include choice: the dialog
    // grows and shrinks with them, so that the choice panes, whose height
    // is pinned, never take the rows' room.
    XtVaSetValues(shell, XmNallowShellResize, True, nullptr);
    appPanes = XmCreatePanedWindow(appForm, XtText("appPanes"), nullptr, 0);
    XtVaSetValues(appPanes, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    // Order matters from here on: the build calls create the toggles and rows that Set and
    // UpdateRows use below, and LoadTypes must fill knownTypes before BuildTypeMenu can make
    // buttons from it. The panes stack in the order they are created, file rows first.
    BuildFileRows();
    BuildIncludePane();
    BuildEncodePane();
    BuildParamRows();
    XtManageChild(appPanes);
    PinPaneHeights();
    BuildButtons();
    LoadTypes();
    BuildTypeMenu();
    // The first size already leaves out the rows no choice has asked for.
    Set(includeAsFileTB);
    Set(encode64TB);
    // No type is current yet, so the octet-stream, site and mail rows start hidden, and the
    // transfer modes start at image and octet, the choices for a type outside "text/".
    UpdateRows();
    AddHelpCallbacks();
}

// Defined here and not in the header because the unique_ptr members need the complete RowColC to
// delete it, and the header only declares that class.
IncludeWinC::~IncludeWinC() = default;

Widget IncludeWinC::Toggle(Widget parent, const char* name)
{
    Widget toggle = XmCreateToggleButton(parent, XtText(name), nullptr, 0);
    XtManageChild(toggle);
    return toggle;
}

void IncludeWinC::BuildFileRows()
{
    fileRC = std::make_unique<RowColC>(appPanes, "fileRC");
    fileRC->Defer(true);
    fileRC->SetOrientation(GridOrder::RowMajor);
    fileRC->SetColCount(2);
    fileRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::End));
    fileRC->SetColResize(0, false);
    fileRC->SetColResize(1, true);
    fileRC->SetColWidthAdjust(1, LineAdjust::Attach);
    Widget parent = *fileRC;
    nameTF = XmCreateTextField(parent, XtText("nameTF"), nullptr, 0);
    descTF = XmCreateTextField(parent, XtText("descTF"), nullptr, 0);
    typePD = XmCreatePulldownMenu(parent, XtText("typePD"), nullptr, 0);
    Arg args[1];
    XtSetArg(args[0], XmNsubMenuId, typePD);
    typeOM = XmCreateOptionMenu(parent, XtText("typeOM"), args, 1);
    // The pulldown and the cascade button of a type family are stored at the same index in
    // typeCascades and typeCascadeButtons, and BuildTypeMenu relies on that. The buttons stay
    // unmanaged here: it decides later which of them have anything to show.
    for (const auto& names : cascadeNames) {
        Widget pulldown = XmCreatePulldownMenu(typePD, XtText(names[2]), nullptr, 0);
        XtSetArg(args[0], XmNsubMenuId, pulldown);
        typeCascadeButtons.push_back(XmCreateCascadeButton(typePD, XtText(names[1]), args, 1));
        typeCascades.emplace_back(names[0], pulldown);
    }
    // The grid has two columns filled row by row, so a label must come directly before its field.
    Widget children[] = {XmCreateLabel(parent, XtText("nameLabel"), nullptr, 0), nameTF,
                         XmCreateLabel(parent, XtText("descLabel"), nullptr, 0), descTF,
                         XmCreateLabel(parent, XtText("typeLabel"), nullptr, 0), typeOM};
    fileRC->SetChildren(children, XtNumber(children));
    fileRC->Defer(false);
    XtManageChild(*fileRC);
}

void IncludeWinC::BuildIncludePane()
{
    Widget form = includeForm = XmCreateForm(appPanes, XtText("includeForm"), nullptr, 0);
    Widget label = XmCreateLabel(form, XtText("includeLabel"), nullptr, 0);
    XtVaSetValues(label, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  nullptr);
    Widget radio = RadioBox(form, "includeFrame", "includeRadio", true);
    XtVaSetValues(XtParent(radio), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, label,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    includeAsTextTB = Toggle(radio, "includeAsTextTB");
    includeAsFileTB = Toggle(radio, "includeAsFileTB");
    attachLocalTB = Toggle(radio, "attachLocalTB");
    attachAnonTB = Toggle(radio, "attachAnonTB");
    attachFtpTB = Toggle(radio, "attachFtpTB");
    attachTftpTB = Toggle(radio, "attachTftpTB");
    attachMailTB = Toggle(radio, "attachMailTB");
    // A click in the radio box calls back twice, once for the toggle going off and once for the
    // one coming on. IncludeChangedCB acts on the second kind alone.
    for (Widget toggle : {includeAsTextTB, includeAsFileTB, attachLocalTB, attachAnonTB,
                          attachFtpTB, attachTftpTB, attachMailTB})
        XtAddCallback(toggle, XmNvalueChangedCallback, IncludeChangedCB, this);
    XtManageChild(label);
    XtManageChild(form);
}

void IncludeWinC::BuildEncodePane()
{
    Widget form = encodeForm = XmCreateForm(appPanes, XtText("encodeForm"), nullptr, 0);
    Widget label = XmCreateLabel(form, XtText("encodeLabel"), nullptr, 0);
    XtVaSetValues(label, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  nullptr);
    Widget radio = RadioBox(form, "encodeFrame", "encodeRadio", true);
    XtVaSetValues(XtParent(radio), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, label,
                  XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    encodeNoneTB = Toggle(radio, "encodeNoneTB");
    encode8bitTB = Toggle(radio, "encode8bitTB");
    encodeQpTB = Toggle(radio, "encodeQpTB");
    encode64TB = Toggle(radio, "encode64TB");
    encodeUuTB = Toggle(radio, "encodeUuTB");
    encodeBinHexTB = Toggle(radio, "encodeBinHexTB");
    // A child of the form and not of the radio box, so it can be on together with whichever
    // encoding is chosen.
    preEncodeTB = Toggle(form, "preEncodeTB");
    XtVaSetValues(preEncodeTB, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, label,
                  XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, XtParent(radio), nullptr);
    XtManageChild(label);
    XtManageChild(form);
}

// Makes the label and appends the pair to rows. The position a pair gets here is its row number in
// the grid, and UpdateRows addresses the rows by that number.
Widget IncludeWinC::Row(const char* label, Widget field)
{
    rows.emplace_back(XmCreateLabel(*paramRC, XtText(label), nullptr, 0), field);
    return field;
}

void IncludeWinC::BuildParamRows()
{
    paramRC = std::make_unique<RowColC>(appPanes, "paramRC");
    paramRC->Defer(true);
    paramRC->SetOrientation(GridOrder::RowMajor);
    paramRC->SetColCount(2);
    // Must equal the number of Row calls below. They run from charLabel, row 0, to permLabel, row
    // 14. Adding or moving one also shifts the numbers UpdateRows passes to ShowRow: hostLabel,
    // for instance, is the sixth call and therefore row 5.
    paramRC->SetRowCount(15);
    paramRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::End));
    paramRC->SetColResize(0, false);
    paramRC->SetColResize(1, true);
    paramRC->SetColWidthAdjust(1, LineAdjust::Attach);
    // Hidden rows give their room back instead of spreading it.
    paramRC->SetAllRowResize(false);
    paramRC->SetUniformRows(false);
    Widget parent = *paramRC;
    auto text = [&](const char* name) {
        return XmCreateTextField(parent, XtText(name), nullptr, 0);
    };
    auto lines = [&](const char* name) {
        Arg args[2];
        XtSetArg(args[0], XmNeditMode, XmMULTI_LINE_EDIT);
        XtSetArg(args[1], XmNrows, 3);
        return XmCreateText(parent, XtText(name), args, 2);
    };
    // The text field and its charset menu share one form, so that together they make up the single
    // field of row 0 and are shown or hidden as one.
    Widget charForm = XmCreateForm(parent, XtText("charForm"), nullptr, 0);
    charTF = XmCreateTextField(charForm, XtText("charTF"), nullptr, 0);
    XmTextFieldSetString(charTF, XtText("us-ascii"));
    Widget charMB = XmCreateMenuBar(charForm, XtText("charMB"), nullptr, 0);
    Widget charPD = XmCreatePulldownMenu(charMB, XtText("charPD"), nullptr, 0);
    Arg args[1];
    XtSetArg(args[0], XmNsubMenuId, charPD);
    XtManageChild(XmCreateCascadeButton(charMB, XtText("charCB"), args, 1));
    for (const char* name : charsets) {
        Widget button = XmCreatePushButton(charPD, XtText(name), nullptr, 0);
        XtAddCallback(button, XmNactivateCallback, CharsetCB, this);
        XtManageChild(button);
    }
    XtVaSetValues(charMB, XmNtopAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // The field is attached to the menu bar on its right, so it takes whatever width the menu
    // leaves when the dialog is resized.
    XtVaSetValues(charTF, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET,
                  XmNrightWidget, charMB, nullptr);
    XtManageChild(charTF);
    XtManageChild(charMB);
    Row("charLabel", charForm);
    outNameTF = Row("outNameLabel", text("outNameTF"));
    octTypeTF = Row("octTypeLabel", text("octTypeTF"));
    octPadTF = Row("octPadLabel", text("octPadTF"));
    otherText = Row("otherLabel", lines("otherText"));
    hostTF = Row("hostLabel", text("hostTF"));
    dirTF = Row("dirLabel", text("dirTF"));
    Widget ftp = RadioBox(parent, "ftpModeFrame", "ftpModeRadio", false);
    ftpModeAsciiTB = Toggle(ftp, "ftpModeAsciiTB");
    ftpModeEbcdicTB = Toggle(ftp, "ftpModeEbcdicTB");
    ftpModeImageTB = Toggle(ftp, "ftpModeImageTB");
    // The grid gets the frame, which is the parent of the radio box. Passing the radio box itself
    // would hand the grid a widget that is not its own child.
    Row("ftpModeLabel", XtParent(ftp));
    Widget tftp = RadioBox(parent, "tftpModeFrame", "tftpModeRadio", false);
    tftpModeNetAsciiTB = Toggle(tftp, "tftpModeNetAsciiTB");
    tftpModeOctetTB = Toggle(tftp, "tftpModeOctetTB");
    tftpModeMailTB = Toggle(tftp, "tftpModeMailTB");
    Row("tftpModeLabel", XtParent(tftp));
    serverTF = Row("serverLabel", text("serverTF"));
    subjectTF = Row("subjectLabel", text("subjectTF"));
    bodyText = Row("bodyLabel", lines("bodyText"));
    expTF = Row("expLabel", text("expTF"));
    sizeTF = Row("sizeLabel", text("sizeTF"));
    Widget perm = RadioBox(parent, "permFrame", "permRadio", false);
    permRoTB = Toggle(perm, "permRoTB");
    permRwTB = Toggle(perm, "permRwTB");
    // Read-only is the starting choice. No notification is asked for, as the box has no other
    // toggle on that would need clearing.
    XmToggleButtonSetState(permRoTB, True, False);
    Row("permLabel", XtParent(perm));
    WidgetListC children;
    // Flattens the pairs into label, field, label, field, the sequence a two-column grid filled by
    // rows expects.
    for (const auto& row : rows) {
        children.Append(row.first);
        children.Append(row.second);
    }
    paramRC->SetChildren(children);
    paramRC->Defer(false);
    XtManageChild(*paramRC);
}

void IncludeWinC::BuildButtons()
{
    AddButtonBox();
    okPB = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    skipPB = XmCreatePushButton(buttonRC, XtText("skipPB"), nullptr, 0);
    Widget cancelPB = XmCreatePushButton(buttonRC, XtText("cancelPB"), nullptr, 0);
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(okPB, XmNactivateCallback, OkCB, this);
    XtAddCallback(skipPB, XmNactivateCallback, SkipCB, this);
    XtAddCallback(cancelPB, XmNactivateCallback, DoHide, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, XtText("helpcard"));
    Widget buttons[] = {okPB, skipPB, cancelPB, helpPB};
    XtManageChildren(buttons, XtNumber(buttons));
}

// ------------------------------------------------------------------ types

void IncludeWinC::LoadTypes()
{
    // The built-in types, the mailcap files and the MIME type table may name the same type.
    // Refusing duplicates keeps one entry, and so one menu button, for each.
    knownTypes.AllowDuplicates(false);
    for (const char* type :
         {"application/octet-stream", "application/postscript", "audio/basic", "image/gif",
          "image/jpeg", "message/rfc822", "text/enriched", "text/plain", "video/mpeg"})
        knownTypes.Add(type);
    for (MailcapFileC* file = MailcapFiles(); file; file = file->next) {
        for (unsigned i = 0; i < file->entries.Size(); i++) {
            const MailcapC* entry = file->entries[i];
            if (!entry->type.Equals("*") && !entry->subtype.Equals("*"))
                knownTypes.Add(entry->type + "/" + entry->subtype);
        }
    }
    LoadMimeTypes();
    StringDictC& table = MimeTypes();
    for (unsigned i = 0; i < table.Size(); i++)
        knownTypes.Add(*table.ValueAt(i));
    // Sorting comes last, before any button exists, because the menu pairs buttons with types by
    // their position in this list.
    knownTypes.Sort();
}

// Rebuilds the whole menu so that typeButtons[i] stands for knownTypes[i]. DoType and SetType
// translate between button and type by that index alone, so whatever reorders knownTypes has to
// call this afterwards.
void IncludeWinC::BuildTypeMenu()
{
    for (Widget button : typeButtons)
        XtDestroyWidget(button);
    typeButtons.clear();
    std::vector<int> counts(typeCascades.size(), 0);
    for (unsigned i = 0; i < knownTypes.Size(); i++) {
        const StringC& type = *knownTypes[i];
        Widget pulldown = typePD;
        // The first matching prefix takes the type: "image/gif" matches the third entry, goes into
        // typeImagePD and raises counts[2]. A type that matches none of the prefixes stays in
        // typePD itself, beside the cascades.
        for (size_t c = 0; c < typeCascades.size(); c++) {
            if (StartsWith(type, typeCascades[c].first)) {
                pulldown = typeCascades[c].second;
                counts[c]++;
                break;
            }
        }
        // The button keeps its own copy of the label, so the XmString is freed as soon as the
        // button is created.
        XmString label = XmStringCreateLocalized(type.data);
        Arg args[1];
        XtSetArg(args[0], XmNlabelString, label);
        Widget button = XmCreatePushButton(pulldown, XtText("typePB"), args, 1);
        XmStringFree(label);
        XtAddCallback(button, XmNactivateCallback, TypeCB, this);
        XtManageChild(button);
        typeButtons.push_back(button);
    }
    // A cascade whose pulldown received no button is taken out of the menu, so that no entry opens
    // on an empty list. It comes back once a type of its family is added.
    for (size_t c = 0; c < typeCascades.size(); c++) {
        if (counts[c] > 0)
            XtManageChild(typeCascadeButtons[c]);
        else
            XtUnmanageChild(typeCascadeButtons[c]);
    }
}

void IncludeWinC::AddKnownType(const StringC& type)
{
    // A type already listed leaves the buttons alone. A new one may sort into the middle of the
    // list and shift the positions after it, which is why the menu is then rebuilt and not just
    // extended.
    if (knownTypes.Includes(type))
        return;
    knownTypes.Add(type);
    knownTypes.Sort();
    BuildTypeMenu();
}

// The type becomes current and the option menu shows its button.
void IncludeWinC::SetType(const StringC& type)
{
    curType = type;
    // Has to come before the lookup: adding a type sorts the list and replaces the buttons, so an
    // index or button taken earlier would no longer fit.
    AddKnownType(type);
    int index = knownTypes.IndexOf(type);
    if (index >= 0 && static_cast<size_t>(index) < typeButtons.size())
        XtVaSetValues(typeOM, XmNmenuHistory, typeButtons[static_cast<size_t>(index)], nullptr);
}

void IncludeWinC::DoType(Widget button)
{
    // The button's position gives the type. The buttons share one widget name, so they cannot be
    // told apart by it.
    auto at = std::find(typeButtons.begin(), typeButtons.end(), button);
    if (at == typeButtons.end())
        return;
    const StringC& type = *knownTypes[static_cast<unsigned>(at - typeButtons.begin())];
    // Choosing the current type again does nothing. Going on would run UpdateRows, which puts the
    // transfer modes back to the defaults for the type.
    if (type.Equals(curType))
        return;
    // The reference points into knownTypes, which SetType may extend and sort, so a copy is
    // passed.
    SetType(StringC(type));
    UpdateRows();
}

// ------------------------------------------------------------------ files

void IncludeWinC::ShowFiles(const StringListC& names)
{
    files = names;
    // With no current type, the type guessed for the first file counts as new and sets the include
    // and encoding choices. A later file of the same type keeps the choices made for the one
    // before it.
    curType.Clear();
    if (files.Size() > 1)
        XtManageChild(skipPB);
    else
        XtUnmanageChild(skipPB);
    // Comes before LoadFile, which hides the dialog again when the list is empty or holds nothing
    // but directories.
    Show();
    LoadFile(0);
}

// Stops at the first byte of 128 or more. A file that cannot be mapped counts as having none.
static bool HasEightBitBytes(const char* name)
{
    MappedFileC* mapped = MapFile(name);
    if (!mapped)
        return false;
    bool found = false;
    // The cast matters where plain char is signed: the byte 0xE9 would otherwise read as -23 and
    // pass for 7-bit.
    for (unsigned i = 0; i < mapped->data.length && !found; i++)
        found = static_cast<unsigned char>(mapped->data.data[i]) >= 128;
    UnmapFile(mapped);
    return found;
}

void IncludeWinC::LoadFile(unsigned index)
{
    struct stat st;
    // A failing stat ends the loop too, so a missing file is still shown and it is Check that
    // refuses it on OK.
    while (index < files.Size() && stat(files[index]->data, &st) == 0 && S_ISDIR(st.st_mode)) {
        PopupMessage((*files[index] + " is a directory").data, XmDIALOG_ERROR);
        index++;
    }
    // Records where the search stopped, not where it began. If entries 0 and 1 are directories,
    // loading 0 settles on 2, and NextFile then goes on to 3.
    fileIndex = index;
    if (index >= files.Size()) {
        Hide();
        return;
    }
    BusyCursor(true);
    const StringC& name = *files[index];
    SetField(nameTF, name);
    // The suggested output name is the last path component, so the sender's directories do not go
    // into the message with it.
    SetField(outNameTF, BaseName(name));
    SetField(descTF, "");
    StringC type;
    GuessContentType(name, type);
    if (!type.Equals(curType)) {
        // The type is set before the toggles because Set can run UpdateRows, which reads curType.
        // Text and message/rfc822 then default to inclusion as text without encoding, anything
        // else to a file in base64: going from a text/plain file to an image/gif one changes both
        // choices.
        SetType(type);
        bool text = StartsWith(type, "text/") || type.Equals("message/rfc822", 0, false);
        Set(text ? includeAsTextTB : includeAsFileTB);
        Set(text ? encodeNoneTB : encode64TB);
    }
    // Tested after the defaults above are in place, since it is the encoding now chosen that
    // matters. For an external reference, UpdateRows further down sets None again.
    bool eightBit = HasEightBitBytes(name.data);
    // None cannot carry 8-bit bytes (OK would refuse it): the encoding the
    // composition's body takes instead.
    if (On(encodeNoneTB) && eightBit)
        Set(MailPrefs().composeBodyEncoding == ENC_8BIT ? encode8bitTB : encodeQpTB);
    // A text file goes out labelled with the set its bytes are in: the field
    // says so from the start (empty where nothing tells the set).
    if (StartsWith(type, "text/")) {
        StringC charset = StoredFileCharset(name.data);
        // When no set is reported, a file of pure 7-bit bytes is labelled us-ascii, while one with
        // higher bytes leaves the field empty.
        SetField(charTF, charset.length || eightBit ? charset : StringC("us-ascii"));
    }
    // Needed even though Set may have come here already: when the new file has the same type as
    // the last, no include toggle changed and no callback ran.
    UpdateRows();
    // Asked again because the loop above also ends on a failed stat, which leaves no size in st.
    if (stat(name.data, &st) == 0) {
        StringC size;
        size += static_cast<long>(st.st_size);
        SetField(sizeTF, size);
    }
    BusyCursor(false);
}

void IncludeWinC::NextFile()
{
    // Spans the directory checks and the closing of the dialog, which LoadFile does outside its
    // own busy pair.
    BusyCursor(true);
    LoadFile(fileIndex + 1);
    BusyCursor(false);
}

// ------------------------------------------------------------------- rows

void IncludeWinC::ShowRow(int row, bool on)
{
    paramRC->SetRowVisible(row, on);
}

// Brings the dialog in line with the include choice and curType, so it has to run after either
// changes. Hidden fields keep their text; Values picks fields by the same toggles and type, not by
// what is visible.
void IncludeWinC::UpdateRows()
{
    bool asText = On(includeAsTextTB), inMessage = asText || On(includeAsFileTB);
    bool ftp = On(attachAnonTB) || On(attachFtpTB);
    bool site = ftp || On(attachTftpTB), mail = On(attachMailTB);
    bool octet = curType.Equals("application/octet-stream", 0, false);
    paramRC->Defer(true);
    // The numbers are positions in rows. With attachAnonTB on and type application/octet-stream,
    // rows 2, 3, 5, 6 and 7 appear, while 0 and 8 to 11 are hidden. Rows not named here, such as
    // outNameLabel at 1, are left as they are.
    ShowRow(0, StartsWith(curType, "text/") && On(includeAsFileTB));
    ShowRow(2, octet);
    ShowRow(3, octet);
    ShowRow(5, site);
    ShowRow(6, site);
    ShowRow(7, ftp);
    ShowRow(8, On(attachTftpTB));
    ShowRow(9, mail);
    ShowRow(10, mail);
    ShowRow(11, mail);
    paramRC->Defer(false);
    FreeParamPane();
    // Values takes no charset, octet, output name or other parameters for a file inserted as text,
    // so the whole pane goes.
    if (asText)
        XtUnmanageChild(*paramRC);
    else
        XtManageChild(*paramRC);
    // Off for data carried in the message, on for an external reference. It is set on each run, so
    // a hand-made choice lasts until the next change of type or include choice.
    XmToggleButtonSetState(preEncodeTB, inMessage ? False : True, False);
    if (!inMessage)
        Set(encodeNoneTB);
    // Both mode groups are preset whichever access is chosen, so the right default is waiting when
    // its row appears.
    bool text = StartsWith(curType, "text/");
    Set(text ? ftpModeAsciiTB : ftpModeImageTB);
    Set(text ? tftpModeNetAsciiTB : tftpModeOctetTB);
}

// --------------------------------------------------------------- OK, skip

bool IncludeWinC::Refuse(const char* text, Widget field)
{
    if (field)
        SetInvalidColors(field, true, true);
    PopupMessage(text, XmDIALOG_ERROR);
    return false;
}

// Stops at the first problem, so the user meets one message at a time.
bool IncludeWinC::Check()
{
    StringC name = FieldText(nameTF);
    if (name.length == 0)
        return Refuse("Please enter a file name.", nameTF);
    // The file tests apply to data carried in the message. An external reference may name a file
    // that exists only on the remote host. Existence is tested before readability to tell the two
    // errors apart.
    if (On(includeAsTextTB) || On(includeAsFileTB)) {
        if (access(name.data, F_OK) != 0)
            return Refuse("The specified file does not exist.", nameTF);
        if (access(name.data, R_OK) != 0)
            return Refuse("The specified file is not readable.", nameTF);
        if (On(encodeNoneTB) && HasEightBitBytes(name.data))
            return Refuse("This file contains 8-bit data.\nPlease select an encoding.", nullptr);
    }
    if ((On(attachAnonTB) || On(attachFtpTB) || On(attachTftpTB)) && FieldText(hostTF).length == 0)
        return Refuse("Please enter a host name or address.", hostTF);
    if (On(attachMailTB) && FieldText(serverTF).length == 0)
        return Refuse("Please enter an address for the mail server.", serverTF);
    return true;
}

void IncludeWinC::DoOk()
{
    // A refusal leaves the dialog on the same file with its fields untouched.
    if (!Check())
        return;
    BusyCursor(true);
    // The callbacks receive the dialog itself and read the values from its widgets, so they must
    // run before NextFile loads the next file over them.
    CallCallbacks(okCalls, this);
    BusyCursor(false);
    NextFile();
}

void IncludeWinC::DoSkip()
{
    // Moves on without calling the OK callbacks, so the skipped file is not reported as accepted.
    NextFile();
}

// ----------------------------------------------------------------- values

int IncludeWinC::AccessType() const
{
    // Both in-message choices, as text and as file, fall through to ACCESS_INLINE; InsertsAsText
    // tells them apart.
    return On(attachLocalTB)  ? ACCESS_LOCAL_FILE
           : On(attachAnonTB) ? ACCESS_ANON_FTP
           : On(attachFtpTB)  ? ACCESS_FTP
           : On(attachTftpTB) ? ACCESS_TFTP
           : On(attachMailTB) ? ACCESS_MAIL_SERVER
                              : ACCESS_INLINE;
}

int IncludeWinC::Encoding() const
{
    return On(encodeNoneTB)     ? ENC_NONE
           : On(encode8bitTB)   ? ENC_8BIT
           : On(encodeQpTB)     ? ENC_QUOTED_PRINTABLE
           : On(encode64TB)     ? ENC_BASE64
           : On(encodeUuTB)     ? ENC_UUENCODE
           : On(encodeBinHexTB) ? ENC_BINHEX
                                : ENC_UNKNOWN;
}

bool IncludeWinC::PreEncoded() const
{
    return On(preEncodeTB);
}

bool IncludeWinC::InsertsAsText() const
{
    return On(includeAsTextTB);
}

// This test and the two after it look at the type alone, whatever the include choice is.
bool IncludeWinC::IsEnriched() const
{
    return curType.Equals("text/enriched", 0, false);
}

bool IncludeWinC::IsPlain() const
{
    return curType.Equals("text/plain", 0, false);
}

bool IncludeWinC::IsRichtext() const
{
    return curType.Equals("text/richtext", 0, false);
}

StringC IncludeWinC::FileName() const
{
    // Read from the field and not from files, so a name the user has edited is the one that
    // counts.
    return FieldText(nameTF);
}

// Gives the name of the first toggle that is on, or the first name in the list when none is. The
// list must not be empty, since its first element is read without a test.
static const char* SetOf(std::initializer_list<std::pair<Widget, const char*>> toggles)
{
    for (const auto& toggle : toggles)
        if (On(toggle.first))
            return toggle.second;
    return toggles.begin()->second;
}

// Reads the widgets afresh on each call. Fields that do not apply to the current choice keep the
// defaults of PartDescriptionC, even if their widgets still hold text from an earlier choice.
PartDescriptionC IncludeWinC::Values() const
{
    PartDescriptionC d;
    bool asText = On(includeAsTextTB), inMessage = asText || On(includeAsFileTB);
    bool ftp = On(attachAnonTB) || On(attachFtpTB), site = ftp || On(attachTftpTB);
    d.accessType = AccessType();
    d.encoding = Encoding();
    d.preEncoded = PreEncoded();
    d.fileName = FieldText(nameTF);
    d.description = FieldText(descTF);
    d.type = curType;
    if (!asText) {
        if (StartsWith(curType, "text/"))
            d.charset = FieldText(charTF);
        if (curType.Equals("application/octet-stream", 0, false)) {
            d.octetType = FieldText(octTypeTF);
            d.octetPadding = FieldText(octPadTF);
        }
        d.otherParams = JoinOtherParams(FieldText(otherText));
        d.outputFileName = FieldText(outNameTF);
    }
    // The host and directory fields serve both kinds of FTP access and TFTP.
    if (site) {
        d.site = FieldText(hostTF);
        d.directory = FieldText(dirTF);
    }
    // The mode toggles count only for their own access type. For an image/gif file with
    // attachFtpTB on, UpdateRows has preset image and octet: ftpMode becomes "image", but tftpMode
    // stays "netascii" because TFTP is not chosen.
    d.ftpMode = ftp ? SetOf({{ftpModeAsciiTB, "ascii"},
                             {ftpModeEbcdicTB, "ebcdic"},
                             {ftpModeImageTB, "image"}})
                    : "ascii";
    d.tftpMode = On(attachTftpTB) ? SetOf({{tftpModeNetAsciiTB, "netascii"},
                                           {tftpModeOctetTB, "octet"},
                                           {tftpModeMailTB, "mail"}})
                                  : "netascii";
    if (On(attachMailTB)) {
        d.mailServer = FieldText(serverTF);
        d.mailSubject = FieldText(subjectTF);
        d.mailBody = FieldText(bodyText);
    }
    // Expiration and size describe data kept elsewhere, so they are left out for a part the
    // message carries itself.
    if (!inMessage) {
        d.expiration = FieldText(expTF);
        d.size = FieldText(sizeTF);
    }
    d.readWrite = On(permRwTB);
    return d;
}

// -------------------------------------------------------------- callbacks

void IncludeWinC::TypeCB(Widget w, XtPointer self, XtPointer)
{
    Self(self)->DoType(w);
}

void IncludeWinC::IncludeChangedCB(Widget, XtPointer self, XtPointer call)
{
    // Skips the call for the toggle going off, so one change of choice updates the rows once, with
    // the new toggle already set.
    if (static_cast<XmToggleButtonCallbackStruct*>(call)->set)
        Self(self)->UpdateRows();
}

void IncludeWinC::CharsetCB(Widget w, XtPointer self, XtPointer)
{
    // Takes the button's widget name, not its label, so a label changed through resources does not
    // alter the charset.
    XmTextFieldSetString(Self(self)->charTF, XtName(w));
}

void IncludeWinC::OkCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->DoOk();
}

void IncludeWinC::SkipCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->DoSkip();
}
