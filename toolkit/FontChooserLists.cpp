// The font chooser's three lists, each offering what fits the selections in
// the other two, and the sample.
#include "toolkit/FontChooserC.h"

#include "shell/XtText.h"

#include <Xm/List.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool FontChooserC::Offered(const FontRecordC& font) const
{
    // The toggles themselves hold the state, read afresh for each font. With both off no font is
    // offered and the lists become empty.
    return XmToggleButtonGetState(font.fixed ? showFixedTB : showPropTB);
}

const StringC& FontChooserC::SizeText(const FontRecordC& font) const
{
    return XmToggleButtonGetState(sizePixelsTB) ? font.pixelSize : font.pointSize;
}

const StringC& FontChooserC::TextOf(const FontRecordC& font, Column column) const
{
    switch (column) {
    case Column::Family:
        return font.family;
    case Column::Style:
        return font.style;
    default:
        return SizeText(font);
    }
}

const StringC& FontChooserC::Selection(Column column) const
{
    switch (column) {
    case Column::Family:
        return selectedFamily;
    case Column::Style:
        return selectedStyle;
    default:
        return selectedSize;
    }
}

StringC& FontChooserC::Selection(Column column)
{
    // The const_cast is sound because this object is not const here; it lets one switch serve both
    // forms.
    return const_cast<StringC&>(static_cast<const FontChooserC*>(this)->Selection(column));
}

Widget FontChooserC::ListOf(Column column) const
{
    switch (column) {
    case Column::Family:
        return familyList;
    case Column::Style:
        return styleList;
    default:
        return sizeList;
    }
}

// The font fits every selection but that of except.
bool FontChooserC::Matches(const FontRecordC& font, Column except) const
{
    // An empty selection fits every font. Fill passes its own column as except, so a list still
    // offers the alternatives to its own selection: with a family and "bold" selected, the style
    // list shows all styles of that family. UpdateSample passes Nothing, which makes all three
    // count.
    for (Column column : {Column::Family, Column::Style, Column::Size}) {
        if (column == except)
            continue;
        const StringC& selected = Selection(column);
        if (selected.length > 0 && !selected.Equals(TextOf(font, column)))
            return false;
    }
    return true;
}

void FontChooserC::Fill(Column column)
{
    std::vector<std::string> texts;
    for (const FontRecordC& font : fonts) {
        if (!Offered(font) || !Matches(font, column))
            continue;
        const StringC& text = TextOf(font, column);
        texts.emplace_back(text.data ? text.data : "", text.length);
    }
    // Sizes are ordered by number, so "8" comes before "10" and "12.5"; as text, "10" would come
    // first.
    if (column == Column::Size)
        std::stable_sort(
            texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
                return std::strtod(a.c_str(), nullptr) < std::strtod(b.c_str(), nullptr);
            });
    else
        std::sort(texts.begin(), texts.end());
    // Many fonts share a text. std::unique drops equal neighbours, which is why the sort must come
    // before it.
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());

    std::vector<XmString> items;
    for (const std::string& text : texts)
        items.push_back(XmStringCreate(XtText(text.c_str()), XtText(XmFONTLIST_DEFAULT_TAG)));
    Widget list = ListOf(column);
    // Deleting the items also loses the highlight, so it is set again below from the stored
    // selection.
    XmListDeleteAllItems(list);
    if (!items.empty())
        XmListAddItems(list, items.data(), static_cast<int>(items.size()), 0);
    const StringC& selected = Selection(column);
    // List positions count from 1, hence the added 1.
    for (size_t i = 0; i < texts.size(); i++)
        if (selected.length > 0 && selected.Equals(CharSpanC(texts[i].c_str())))
            ShowSelected(list, static_cast<int>(i) + 1);
    // The list keeps copies of the items, so these are freed here.
    for (XmString item : items)
        XmStringFree(item);
}

// Selected and scrolled into view.
void FontChooserC::ShowSelected(Widget list, int position)
{
    // False keeps the selection callback from running. Otherwise ListSelectCB would call Select
    // with the text already selected, which takes the selection away.
    XmListSelectPos(list, position, False);
    int top = 0, visible = 0;
    XtVaGetValues(list, XmNtopItemPosition, &top, XmNvisibleItemCount, &visible, nullptr);
    // With top 5 and 16 visible items, positions 5 to 20 are in view; position 21 would be
    // scrolled to the top.
    if (position < top || position >= top + visible)
        XmListSetPos(list, position);
}

void FontChooserC::FillAll()
{
    // Each list depends on the stored selections and not on what the other lists contain, so the
    // three may be filled in any order.
    Fill(Column::Family);
    Fill(Column::Style);
    Fill(Column::Size);
}

// Choosing the selected item again takes the selection away.
void FontChooserC::Select(Column column, const StringC& text)
{
    StringC& selected = Selection(column);
    if (selected.Equals(text)) {
        selected.Clear();
        XmListDeselectAllItems(ListOf(column));
    } else {
        selected = text;
    }
    // The column's own list needs no refill, since its items do not depend on its own selection.
    for (Column other : {Column::Family, Column::Style, Column::Size})
        if (other != column)
            Fill(other);
    UpdateSample();
}

void FontChooserC::SelectFont(const char* name)
{
    // The first offered font of that name is taken. A font whose kind is switched off is not
    // found, and its name is then treated like an unknown one.
    const FontRecordC* match = nullptr;
    for (const FontRecordC& font : fonts)
        if (!match && Offered(font) && font.name.Equals(CharSpanC(name), 0, false))
            match = &font;
    selectedFamily = match ? match->family : StringC();
    selectedStyle = match ? match->style : StringC();
    selectedSize = match ? SizeText(*match) : StringC();
    FillAll();
    UpdateSample();
    // Fonts that differ only in fields the lists do not show select the
    // same items; the sample and the name are the named one's.
    if (match)
        UseSampleFont(match->name.data);
    // This must follow UpdateSample, which writes the name field itself and clears it when the
    // selection is incomplete.
    XmTextFieldSetString(nameTF, XtText(match ? match->name.data : name));
}

bool FontChooserC::UseSampleFont(const char* name)
{
    // The new font is loaded before anything is changed, so after a failure the old font, its list
    // and the text all stay in use.
    XFontStruct* font = XLoadQueryFont(XtDisplay(shell), name);
    if (!font)
        return false;
    XmFontListEntry entry = XmFontListEntryCreate(XtText(XmFONTLIST_DEFAULT_TAG), XmFONT_IS_FONT,
                                                  font);
    XmFontList list = XmFontListAppendEntry(nullptr, entry);
    XmFontListEntryFree(&entry);
    // The widget gets the new list before the old list and font are freed, as it draws with them
    // until then. The list refers to the font without owning it, so both are kept as members and
    // replaced together.
    XtVaSetValues(sampText, XmNfontList, list, nullptr);
    if (sampleText.length > 0)
        XmTextSetString(sampText, sampleText.data);
    if (sampleFontList)
        XmFontListFree(sampleFontList);
    if (sampleFont)
        XFreeFont(XtDisplay(shell), sampleFont);
    sampleFont = font;
    sampleFontList = list;
    return true;
}

void FontChooserC::UpdateSample()
{
    char* text = XmTextGetString(sampText);
    // Keeps what the user typed into the sample. An emptied sample does not overwrite the stored
    // text, which comes back with the next font loaded.
    if (text && *text)
        sampleText = text;
    XtFree(text);
    const FontRecordC* chosen = nullptr;
    if (selectedFamily.length > 0 && selectedStyle.length > 0 && selectedSize.length > 0) {
        // There is no break, so of several fonts with the same three texts the last one listed is
        // used.
        for (const FontRecordC& font : fonts)
            if (Offered(font) && Matches(font, Column::Nothing))
                chosen = &font;
    }
    // With an incomplete selection or a font that fails to load, the name field is cleared while
    // the sample keeps its previous font.
    if (chosen && UseSampleFont(chosen->name.data))
        XmTextFieldSetString(nameTF, chosen->name.data);
    else
        XmTextFieldSetString(nameTF, XtText(""));
}

void FontChooserC::KindToggled(bool fixedKind, bool on)
{
    // Turning a kind off drops the selected family as soon as one font of that kind belongs to it;
    // the style and size selections stay. Turning a kind on keeps every selection.
    if (!on && selectedFamily.length > 0) {
        for (const FontRecordC& font : fonts) {
            if (font.fixed == fixedKind && font.family.Equals(selectedFamily)) {
                XmListDeselectAllItems(familyList);
                selectedFamily.Clear();
                break;
            }
        }
    }
    FillAll();
    UpdateSample();
}

void FontChooserC::ListSelectCB(Widget w, XtPointer self, XtPointer callData)
{
    auto* chooser = static_cast<FontChooserC*>(self);
    auto* pick = static_cast<XmListCallbackStruct*>(callData);
    char* text = nullptr;
    // The tag must be the one Fill creates the items with, or no text is found. On success the
    // text is allocated and freed below.
    if (!XmStringGetLtoR(pick->item, XtText(XmFONTLIST_DEFAULT_TAG), &text))
        return;
    Column column = w == chooser->familyList  ? Column::Family
                    : w == chooser->styleList ? Column::Style
                                              : Column::Size;
    chooser->Select(column, StringC(text));
    XtFree(text);
}

void FontChooserC::KindToggleCB(Widget w, XtPointer self, XtPointer callData)
{
    auto* chooser = static_cast<FontChooserC*>(self);
    bool on = static_cast<XmToggleButtonCallbackStruct*>(callData)->set;
    chooser->KindToggled(w == chooser->showFixedTB, on);
}

void FontChooserC::SizeToggleCB(Widget, XtPointer self, XtPointer callData)
{
    // Changing the unit notifies both toggles; acting on the one now set fills the size list once.
    if (static_cast<XmToggleButtonCallbackStruct*>(callData)->set)
        static_cast<FontChooserC*>(self)->Fill(Column::Size);
}
