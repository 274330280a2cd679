#include "prefdialogs/FontPrefWinC.h"

#include "foundation/Trace.h"
#include "shell/CreateTextField.h"
#include "shell/FontSizes.h"
#include "shell/GrowShell.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "prefs/FontPrefC.h"
#include "prefdialogs/MainWinPrefHostC.h"
#include "prefdialogs/RichTextWalk.h"
#include "richtext/MimeRichTextC.h"
#include "richtext/RichDefaultFont.h"
#include "richtext/RichFontC.h"
#include "toolkit/FontChooserC.h"
#include "toolkit/RowColC.h"

#include <X11/IntrinsicP.h>
#include <X11/Xatom.h>
#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <functional>
#include <string>

namespace {

struct RowNamesC {
    const char* label;
    const char* field;
    const char* button;
    const char* trace;
};

const RowNamesC rowNames[FontPrefWinC::RowCount] = {
    {"pbLabel", "pbTF", "pbChoosePB", "Push button font is: "},
    {"labelLabel", "labelTF", "labelChoosePB", "Label font is: "},
    {"textLabel", "textTF", "textChoosePB", "Text font is: "},
    {"richLabel", "richTF", "richChoosePB", "Rich font is: "},
    {"listLabel", "listTF", "listChoosePB", "Message list font is: "},
};

std::string Trimmed(Widget field)
{
    char* value = XmTextFieldGetString(field);
    std::string text = value ? value : "";
    XtFree(value);
    size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

using VisitFn = std::function<void(Widget)>;

void WalkPopups(Widget w, const VisitFn& walk)
{
    for (Cardinal i = 0; i < w->core.num_popups; i++)
        walk(w->core.popup_list[i]);
}

// Every primitive widget below w that matches; composites are only walked.
void WalkPrimitives(Widget w, bool (*matches)(Widget), const VisitFn& set)
{
    if (!XtIsWidget(w))
        return;
    VisitFn walk = [&](Widget child) { WalkPrimitives(child, matches, set); };
    if (XtIsComposite(w)) {
        WidgetList children = nullptr;
        Cardinal count = 0;
        XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
        for (Cardinal i = 0; i < count; i++)
            walk(children[i]);
    } else if (matches(w)) {
        Trace(2, "Found: %s", XtName(w));
        set(w);
    }
    WalkPopups(w, walk);
}

bool IsButton(Widget w)
{
    return XtIsSubclass(w, xmPushButtonWidgetClass) || XtIsSubclass(w, xmCascadeButtonWidgetClass);
}

bool IsLabel(Widget w)
{
    return XtIsSubclass(w, xmLabelWidgetClass) && !IsButton(w);
}

bool IsText(Widget w)
{
    return XtIsSubclass(w, xmTextWidgetClass) || XtIsSubclass(w, xmTextFieldWidgetClass);
}

bool IsList(Widget w)
{
    return XtIsSubclass(w, xmListWidgetClass);
}

// A font list the toolkit loads from the names and owns; the caller frees
// the list once the widgets have their copies.
XmFontList ListByName(Widget w, std::initializer_list<std::pair<const char*, const char*>> fonts)
{
    XmFontList list = nullptr;
    for (const auto& [name, tag] : fonts) {
        XmFontListEntry entry = XmFontListEntryLoad(XtDisplay(w), XtText(name), XmFONT_IS_FONT,
                                                    XtText(tag));
        if (entry) {
            list = XmFontListAppendEntry(list, entry);
            XmFontListEntryFree(&entry);
        }
    }
    return list;
}

void SetFontList(Widget top, bool (*kind)(Widget), XmFontList list)
{
    if (list)
        WalkPrimitives(top, kind,
                       [list](Widget w) { XtVaSetValues(w, XmNfontList, list, nullptr); });
}

// A loaded core font as the server names it; empty when it has no name.
StringC ServerName(Display* display, XFontStruct* font)
{
    unsigned long atom = 0;
    if (!font || !XGetFontProperty(font, XA_FONT, &atom))
        return StringC();
    char* text = XGetAtomName(display, atom);
    StringC name = text;
    XFree(text);
    return name;
}

// The font a pattern loads, by its full name; a name the server cannot
// load (or name) stays as it is.
StringC Resolved(Display* display, const StringC& pattern)
{
    XFontStruct* font = XLoadQueryFont(display, SizedFontName(display, pattern.data).c_str());
    StringC name = ServerName(display, font);
    if (font)
        XFreeFont(display, font);
    return name.length > 0 ? name : pattern;
}

// The font a rich text draws with for a pattern: a scalable one by its name
// with its pixel size, a core one as Resolved names it.
StringC RichResolved(Display* display, const StringC& pattern)
{
    TextFontC font = SizedTextFont(display, pattern.data);
    return font.scalable ? StringC(font.name.c_str()) : Resolved(display, pattern);
}

// A rendition's resource that is neither missing nor left unset.
bool Given(const void* value)
{
    return value && value != reinterpret_cast<const void*>(XmAS_IS);
}

// What the first rendition of w's font list draws with: a core font by the
// server's name for it, an Xft font as family and point size in the
// fontconfig form ("DejaVu Sans Mono-9"); empty when it names neither.
StringC FontInUse(Widget w)
{
    XmRenderTable table = nullptr;
    XtVaGetValues(w, XmNrenderTable, &table, nullptr);
    XmStringTag* tags = nullptr;
    int count = table ? XmRenderTableGetTags(table, &tags) : 0;
    XmRendition rendition = count > 0 ? XmRenderTableGetRendition(table, tags[0]) : nullptr;
    for (int i = 0; i < count; i++)
        XtFree(tags[i]);
    XtFree(reinterpret_cast<char*>(tags));
    if (!rendition)
        return StringC();
    XmFontType type = XmFONT_IS_FONT;
    XtPointer font = nullptr;
    char* family = nullptr;
    int size = 0;
    Arg args[4];
    XtSetArg(args[0], XmNfontType, &type);
    XtSetArg(args[1], XmNfont, &font);
    XtSetArg(args[2], XmNfontName, &family);
    XtSetArg(args[3], XmNfontSize, &size);
    XmRenditionRetrieve(rendition, args, 4);
    StringC name;
    if (type == XmFONT_IS_XFT && Given(family)) {
        name = family;
        if (size > 0)
            name += ("-" + std::to_string(size)).c_str();
    } else if (type == XmFONT_IS_FONT && Given(font)) {
        name = ServerName(XtDisplay(w), static_cast<XFontStruct*>(font));
    } else if (type == XmFONT_IS_FONTSET && Given(font)) {
        XFontStruct** infos = nullptr;
        char** names = nullptr;
        if (XFontsOfFontSet(static_cast<XFontSet>(font), &infos, &names) > 0)
            name = ServerName(XtDisplay(w), infos[0]);
    }
    XmRenditionFree(rendition);
    return name;
}

// Bigger fonts would otherwise be cut off in the top-level windows.
void GrowWindows(Widget top)
{
    for (Cardinal i = 0; i < top->core.num_popups; i++)
        GrowShell(top->core.popup_list[i]);
}

}  // namespace

FontPrefWinC::FontPrefWinC(Widget parentWidget, FontPrefC& fontRecord)
    : PrefWinC(parentWidget, "fontWin"), record(fontRecord)
{
    Arg args[3];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[2], XmNrightAttachment, XmATTACH_FORM);
    fontRC = std::make_unique<RowColC>(appForm, "fontRC", args, 3);
    fontRC->Defer(true);
    fontRC->SetOrientation(GridOrder::RowMajor);
    fontRC->SetColCount(3);
    fontRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Center));
    fontRC->SetColAlignment(0, LineAlignment::End);
    fontRC->SetColWidthAdjust(0, LineAdjust::Preferred);
    fontRC->SetColWidthAdjust(1, LineAdjust::Attach);
    fontRC->SetColWidthAdjust(2, LineAdjust::Equal);
    fontRC->SetAllColResize(false);
    fontRC->SetColResize(1, true);
    Widget cells[RowCount * 3];
    for (int row = 0; row < RowCount; row++) {
        cells[row * 3] = XmCreateLabel(*fontRC, XtText(rowNames[row].label), nullptr, 0);
        fields[row] = CreateTextField(*fontRC, rowNames[row].field);
        chooseButtons[row] = XmCreatePushButton(*fontRC, XtText(rowNames[row].button), nullptr, 0);
        XtAddCallback(chooseButtons[row], XmNactivateCallback, DoChoose, this);
        cells[row * 3 + 1] = fields[row];
        cells[row * 3 + 2] = chooseButtons[row];
    }
    ShowFontsInUse(cells[LabelRow * 3]);
    fontRC->SetChildren(cells, RowCount * 3);
    fontRC->Defer(false);
    XtManageChild(*fontRC);
    AddHelpCallbacks();
}

// A row without a font of its own shows the font its kind of widget has,
// taken from a widget of that kind (a rich text without one takes its
// built-in font); a pattern shows the font it loads.  Apply leaves a row
// alone until its text differs from what it showed.
void FontPrefWinC::ShowFontsInUse(Widget label)
{
    Widget list = XmCreateList(appForm, XtText("listProbe"), nullptr, 0);
    Widget probes[RowCount] = {chooseButtons[ButtonRow], label, fields[TextRow], nullptr, list};
    for (int row = 0; row < RowCount; row++) {
        const StringC& value = Value(static_cast<Row>(row));
        if (row == RichRow)
            shown[row] = RichResolved(XtDisplay(list), value.length > 0 ? value : richDefaultFont);
        else if (value.length > 0)
            shown[row] = Resolved(XtDisplay(list), value);
        else
            shown[row] = FontInUse(probes[row]);
        XmTextFieldSetString(fields[row], XtText(shown[row].data ? shown[row].data : ""));
    }
    XtDestroyWidget(list);
}

FontPrefWinC::~FontPrefWinC() = default;

StringC& FontPrefWinC::Value(Row row)
{
    StringC* values[RowCount] = {&record.buttonFont, &record.labelFont, &record.textFont,
                                 &record.richFont, &record.listFont};
    return *values[row];
}

// ---- Choosing.

void FontPrefWinC::DoChoose(Widget w, XtPointer self, XtPointer)
{
    FontPrefWinC* me = static_cast<FontPrefWinC*>(self);
    me->BusyCursor(true);
    if (!me->chooser) {
        me->chooser = std::make_unique<FontChooserC>(me->Shell(), "fontChooser");
        me->chooser->AddCallback(FontChosen, me);
    }
    bool text = w == me->chooseButtons[TextRow];
    for (int row = 0; row < RowCount; row++)
        if (w == me->chooseButtons[row])
            me->target = me->fields[row];
    me->chooser->ShowPropFonts(!text);
    me->chooser->ShowFixedFonts(true);
    me->chooser->AllowPropFonts(!text);
    me->chooser->SelectFont(Trimmed(me->target).c_str());
    me->chooser->Show();
    me->BusyCursor(false);
}

void FontPrefWinC::FontChosen(void* callData, void* self)
{
    FontPrefWinC* me = static_cast<FontPrefWinC*>(self);
    const StringC* name = static_cast<const StringC*>(callData);
    Trace(1, "Selected font is: %s", name->data ? name->data : "");
    if (me->target)
        XmTextFieldSetString(me->target, XtText(name->data ? name->data : ""));
}

// ---- Applying.

// Fills names with the new names (empty: no change) and loads each; false
// at the first that does not load.
bool FontPrefWinC::LoadNew(StringC* names)
{
    for (int row = 0; row < RowCount; row++) {
        std::string text = Trimmed(fields[row]);
        if (text.empty() || Value(static_cast<Row>(row)).Compare(text.c_str()) == 0 ||
            shown[row].Compare(text.c_str()) == 0)
            continue;
        Trace(1, "%s%s", rowNames[row].trace, text.c_str());
        // Only the rich texts draw scalable fonts.
        Scalable scalable = row == TextRow || row == RichRow ? Scalable::Allowed : Scalable::Never;
        if (fonts[row])
            fonts[row]->SetName(text.c_str());
        else
            fonts[row] = std::make_unique<RichFontC>(text.c_str(), scalable);
        if (!fonts[row]->loaded) {
            SetInvalidColors(fields[row], true, true);
            PopupMessage(("Can't load font: " + text).c_str(), XmDIALOG_ERROR);
            return false;
        }
        names[row] = text.c_str();
    }
    return true;
}

void FontPrefWinC::SetOnWidgets(const StringC* names)
{
    Widget top = vekApp->AppShell();
    bool (*kinds[])(Widget) = {IsButton, IsLabel, IsText};
    for (int row = ButtonRow; row <= TextRow; row++) {
        if (names[row].length == 0)
            continue;
        XmFontList list = ListByName(top, {{names[row].data, XmFONTLIST_DEFAULT_TAG}});
        SetFontList(top, kinds[row], list);
        if (list)
            XmFontListFree(list);
    }
    if (names[TextRow].length > 0)
        WalkRichTexts(top, [&](MimeRichTextC* rich) { rich->SetFixedFont(names[TextRow].data); });
    if (names[RichRow].length > 0)
        WalkRichTexts(top, [&](MimeRichTextC* rich) { rich->SetFont(names[RichRow].data); });
    if (names[ListRow].length > 0) {
        RichFontC& font = *fonts[ListRow];
        bool bold = font.IsBold();
        const char* other = bold ? font.NonBold()->name.data : font.Bold()->name.data;
        XmFontList list = bold ? ListByName(top, {{names[ListRow].data, "bold"}, {other, "plain"}})
                               : ListByName(top, {{names[ListRow].data, "plain"}, {other, "bold"}});
        SetFontList(top, IsList, list);
        if (list) {
            MainWinPrefHost().SetBoxFontList(list);
            XmFontListFree(list);
        }
    }
}

bool FontPrefWinC::Apply()
{
    BusyCursor(true);
    StringC names[RowCount];
    if (!LoadNew(names)) {
        BusyCursor(false);
        return false;
    }
    for (int row = 0; row < RowCount; row++) {
        if (names[row].length > 0) {
            Value(static_cast<Row>(row)) = names[row];
            shown[row] = names[row];
        }
    }
    WriteRecord(record);
    SetOnWidgets(names);
    GrowWindows(vekApp->AppShell());
    fontRC->Refresh();  // its rows take the new sizes
    BusyCursor(false);
    return true;
}
