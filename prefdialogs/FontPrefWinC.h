// The font dialog "fontWin": a name for each of five widget kinds (buttons,
// labels and toggles, texts with the rich text's fixed-width font, the rich
// text's proportional font, lists), typed or picked in the font chooser.
// Apply loads every new name first and changes nothing when one fails;
// then it stores them and sets them on every existing widget of the kind.
//
// Widgets get font lists made from the font's name, which the toolkit
// loads and owns; the dialog's own font objects only test and measure, so
// reloading or freeing them never pulls a font from under a widget.
#ifndef QRV_PREFDIALOGS_FONTPREFWINC_H
#define QRV_PREFDIALOGS_FONTPREFWINC_H

#include "foundation/StringC.h"
#include "prefdialogs/PrefWinC.h"

#include <memory>

class FontChooserC;
class FontPrefC;
class RichFontC;
class RowColC;

class FontPrefWinC : public PrefWinC {
public:
    enum Row { ButtonRow, LabelRow, TextRow, RichRow, ListRow, RowCount };

    FontPrefWinC(Widget parent, FontPrefC& record);
    ~FontPrefWinC() override;

    // False, changing nothing, when a new font cannot be loaded.
    bool Apply() override;

    Widget Field(Row row) const { return fields[row]; }
    Widget ChooseButton(Row row) const { return chooseButtons[row]; }
    // Null until a choose button was pressed.
    FontChooserC* Chooser() const { return chooser.get(); }

private:
    StringC& Value(Row row);
    void ShowFontsInUse(Widget label);
    bool LoadNew(StringC* names);
    void SetOnWidgets(const StringC* names);
    static void DoChoose(Widget w, XtPointer self, XtPointer callData);
    static void FontChosen(void* callData, void* self);

    FontPrefC& record;
    std::unique_ptr<RowColC> fontRC;
    Widget fields[RowCount] = {};
    Widget chooseButtons[RowCount] = {};
    Widget target = nullptr;
    std::unique_ptr<FontChooserC> chooser;
    std::unique_ptr<RichFontC> fonts[RowCount];
    // What each row showed: the font in use, or the font its pattern
    // loads; Apply counts that text as no change.
    StringC shown[RowCount];
};

#endif
