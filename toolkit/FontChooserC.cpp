/*
 * Builds a Motif dialog for choosing an X font and keeps the font shown in its sample. The
 * constructor reads the server's font names into records, makes the widgets, then fills the lists
 * from those records. Later events enter through static callbacks that receive the chooser as
 * client data. The toggles and lists lead to a refill, and OK passes the text of the name field to
 * the registered callbacks. The selections and the current sample font are members shared with the
 * code that fills the lists.
 */
#include "toolkit/FontChooserC.h"

#include "foundation/MessageReporterC.h"
#include "shell/CreateTextField.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>

// Every font the server has: all fourteen fields, no aliases.
static const char* const AllFonts = "-*-*-*-*-*-*-*-*-*-*-*-*-*-*";

FontChooserC::FontChooserC(Widget parent, const char* name, ArgList args, Cardinal count)
    : VekDialogC(name, parent, args, count)
{
    // The order of these steps counts: BuildLists attaches its form to propFrame, which
    // BuildFrames makes, and FillAll reads the toggles and writes to the lists.
    ListFonts();
    BuildFrames();
    BuildLists();
    BuildButtons();
    // sampleText is still empty here, so UseSampleFont sets the font and leaves the text the
    // widget was created with. That text is then read back and kept, to be restored at later font
    // changes.
    LoadFirstSample();
    char* text = XmTextGetString(sampText);
    sampleText = text ? text : "";
    XtFree(text);
    // Nothing is selected yet, so each list gets every value of the offered fonts. UpdateSample
    // then leaves the name field empty and the first sample font in place.
    FillAll();
    UpdateSample();
    XtAddCallback(shell, XmNpopupCallback, PopupCB, this);
    AddHelpCallbacks();
}

FontChooserC::~FontChooserC()
{
    DeleteCallbacks(chosenCalls);
    // The font list refers to the font, so it goes first.
    if (sampleFontList)
        XmFontListFree(sampleFontList);
    // XFreeFont sends a request to the server and therefore needs an open display; the application
    // object may also be gone by now.
    if (sampleFont && vekApp && vekApp->displayOpen)
        XFreeFont(XtDisplay(shell), sampleFont);
}

void FontChooserC::ListFonts()
{
    int count = 0;
    // The server returns at most 32767 names. With no match the result is null and count is 0, so
    // the loop does nothing and the free is skipped.
    char** names = XListFonts(XtDisplay(shell), AllFonts, 32767, &count);
    fonts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
        fonts.emplace_back(names[i]);
    if (names)
        XFreeFontNames(names);
}

// The largest font below 150 pixels, the first of that size.
void FontChooserC::LoadFirstSample()
{
    const FontRecordC* largest = nullptr;
    // Starting below zero lets a font of size 0, as scalable fonts have, win when nothing larger
    // fits. Of the sizes 0, 24, 150 and 24 the first 24 is taken.
    long largestSize = -1;
    for (const FontRecordC& font : fonts) {
        long size = std::strtol(font.pixelSize.data, nullptr, 10);
        if (size <= 149 && size > largestSize) {
            largest = &font;
            largestSize = size;
        }
    }
    if (largest)
        UseSampleFont(largest->name.data);
}

// The frame is returned unmanaged, so that the caller can set its attachments first. The child
// type makes the label the frame's title instead of its work area.
static Widget MakeFrame(Widget parent, const char* name, const char* titleName)
{
    Widget frame = XmCreateFrame(parent, XtText(name), nullptr, 0);
    Arg args[2];
    XtSetArg(args[0], XmNchildType, XmFRAME_TITLE_CHILD);
    XtSetArg(args[1], XmNchildHorizontalAlignment, XmALIGNMENT_BEGINNING);
    XtManageChild(XmCreateLabel(frame, XtText(titleName), args, 2));
    return frame;
}

static Widget MakeToggle(Widget parent, const char* name, bool set)
{
    Widget toggle = XmCreateToggleButton(parent, XtText(name), nullptr, 0);
    // False suppresses the value-changed callback; a refill at this point would reach lists that
    // do not exist yet.
    XmToggleButtonSetState(toggle, set, False);
    XtManageChild(toggle);
    return toggle;
}

void FontChooserC::BuildFrames()
{
    // The frames are stacked from the bottom of the form upwards, each attached to one made before
    // it: the name, the sample above it, then the kinds and the size units side by side, ending at
    // position 49 and starting at 51.
    Widget nameFrame = MakeFrame(appForm, "nameFrame", "nameTitle");
    XtVaSetValues(nameFrame, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    nameTF = CreateTextField(nameFrame, "nameTF");
    XtManageChild(nameTF);

    Widget sampFrame = MakeFrame(appForm, "sampFrame", "sampTitle");
    XtVaSetValues(sampFrame, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, nameFrame,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    Arg args[2];
    XtSetArg(args[0], XmNeditMode, XmMULTI_LINE_EDIT);
    sampText = CreateText(sampFrame, "sampText", args, 1);
    XtManageChild(sampText);

    propFrame = MakeFrame(appForm, "propFrame", "propTitle");
    XtVaSetValues(propFrame, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, sampFrame,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_POSITION,
                  XmNrightPosition, 49, nullptr);
    XtSetArg(args[0], XmNorientation, XmVERTICAL);
    XtSetArg(args[1], XmNpacking, XmPACK_COLUMN);
    Widget propRC = XmCreateRowColumn(propFrame, XtText("propRC"), args, 2);
    showFixedTB = MakeToggle(propRC, "showFixedTB", true);
    showPropTB = MakeToggle(propRC, "showPropTB", true);
    XtAddCallback(showFixedTB, XmNvalueChangedCallback, KindToggleCB, this);
    XtAddCallback(showPropTB, XmNvalueChangedCallback, KindToggleCB, this);
    XtManageChild(propRC);

    Widget sizeFrame = MakeFrame(appForm, "sizeFrame", "sizeTitle");
    XtVaSetValues(sizeFrame, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, sampFrame,
                  XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, propFrame,
                  XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 51, XmNrightAttachment,
                  XmATTACH_FORM, nullptr);
    XtSetArg(args[0], XmNorientation, XmVERTICAL);
    // In a radio box, setting one toggle unsets the other, so one click notifies both.
    // SizeToggleCB acts on the one that was set.
    Widget sizeRC = XmCreateRadioBox(sizeFrame, XtText("sizeRC"), args, 1);
    sizePixelsTB = MakeToggle(sizeRC, "sizePixelsTB", true);
    sizePointsTB = MakeToggle(sizeRC, "sizePointsTB", false);
    XtAddCallback(sizePixelsTB, XmNvalueChangedCallback, SizeToggleCB, this);
    XtAddCallback(sizePointsTB, XmNvalueChangedCallback, SizeToggleCB, this);
    XtManageChild(sizeRC);

    Widget frames[] = {nameFrame, sampFrame, propFrame, sizeFrame};
    // Managing the four together lets the form lay them out once.
    XtManageChildren(frames, 4);
}

// A label and its scrolled list right of leftOf (of the form when null).
Widget FontChooserC::BuildList(const char* labelName, const char* listName, Widget leftOf)
{
    Widget label = XmCreateLabel(listForm, XtText(labelName), nullptr, 0);
    Arg args[2];
    XtSetArg(args[0], XmNselectionPolicy, XmSINGLE_SELECT);
    XtSetArg(args[1], XmNvisibleItemCount, 16);
    Widget list = XmCreateScrolledList(listForm, XtText(listName), args, 2);
    // XmCreateScrolledList returns the list, but the child of the form is the scrolled window
    // around it. Attachments must go to that window, which is also why callers pass XtParent of a
    // list as leftOf.
    Widget window = XtParent(list);
    if (leftOf) {
        XtVaSetValues(label, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, leftOf, nullptr);
        XtVaSetValues(window, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, leftOf, nullptr);
    } else {
        XtVaSetValues(label, XmNleftAttachment, XmATTACH_FORM, nullptr);
        XtVaSetValues(window, XmNleftAttachment, XmATTACH_FORM, nullptr);
    }
    XtVaSetValues(label, XmNtopAttachment, XmATTACH_FORM, nullptr);
    XtVaSetValues(window, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, label,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // The three lists share this callback, which tells them apart by the widget.
    XtAddCallback(list, XmNsingleSelectionCallback, ListSelectCB, this);
    XtManageChild(label);
    XtManageChild(list);
    return list;
}

void FontChooserC::BuildLists()
{
    listForm = XmCreateForm(appForm, XtText("listForm"), nullptr, 0);
    XtVaSetValues(listForm, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET,
                  XmNbottomWidget, propFrame, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, nullptr);
    familyList = BuildList("familyLabel", "familyList", nullptr);
    styleList = BuildList("styleLabel", "styleList", XtParent(familyList));
    sizeList = BuildList("sizeLabel", "sizeList", XtParent(styleList));
    // The last window is tied to the right edge too, so the row of lists spans the form.
    XtVaSetValues(XtParent(sizeList), XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtManageChild(listForm);
}

void FontChooserC::BuildButtons()
{
    AddButtonBox();
    okPB = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    XtAddCallback(okPB, XmNactivateCallback, OkCB, this);
    Widget cancelPB = XmCreatePushButton(buttonRC, XtText("cancelPB"), nullptr, 0);
    // The pointer is converted to the base class before it becomes an untyped XtPointer, because
    // the address of a base can differ from that of the whole object.
    XtAddCallback(cancelPB, XmNactivateCallback, DoHide, static_cast<VekShellC*>(this));
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, XtText("helpcard"));
    Widget buttons[] = {okPB, cancelPB, helpPB};
    XtManageChildren(buttons, 3);
}

void FontChooserC::ShowPropFonts(bool on)
{
    // True asks for notification, so the change reaches KindToggled by way of KindToggleCB, just
    // as a click does.
    XmToggleButtonSetState(showPropTB, on, True);
}

void FontChooserC::ShowFixedFonts(bool on)
{
    XmToggleButtonSetState(showFixedTB, on, True);
}

void FontChooserC::AllowPropFonts(bool on)
{
    // Allowing the kind again just makes the toggle sensitive. One that was turned off by
    // disallowing stays off until ShowPropFonts or the user sets it.
    XtSetSensitive(showPropTB, on);
    if (!on)
        ShowPropFonts(false);
}

void FontChooserC::AllowFixedFonts(bool on)
{
    XtSetSensitive(showFixedTB, on);
    if (!on)
        ShowFixedFonts(false);
}

void FontChooserC::Ok()
{
    char* value = XmTextFieldGetString(nameTF);
    StringC name(value ? value : "");
    XtFree(value);
    name.Trim();
    // A name of nothing but blanks counts as empty after trimming. The dialog then stays up and no
    // callback runs. Other text is passed on without comparing it with the listed fonts, since it
    // may be a pattern.
    if (name.length == 0) {
        SetInvalidColors(nameTF, true, true);
        PopupMessage("Please enter a font name.", ERROR_MESSAGE);
        return;
    }
    // The callbacks get a pointer to a local string, valid during the call; a receiver that needs
    // the name later must copy it.
    CallCallbacks(chosenCalls, &name);
    Hide();
}

void FontChooserC::OkCB(Widget, XtPointer self, XtPointer)
{
    static_cast<FontChooserC*>(self)->Ok();
}

// The family and style lists keep the widths they have.
void FontChooserC::PopupCB(Widget, XtPointer self, XtPointer)
{
    // The constraint belongs to the scrolled windows, hence XtParent. The size list is left out
    // because its right side is already attached to the form.
    auto* chooser = static_cast<FontChooserC*>(self);
    for (Widget list : {chooser->familyList, chooser->styleList})
        XtVaSetValues(XtParent(list), XmNrightAttachment, XmATTACH_SELF, XmNrightOffset, 0,
                      nullptr);
}
