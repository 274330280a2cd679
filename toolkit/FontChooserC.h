// The dialog with which the user picks an X font by family, style and size
// out of every font the server offers, with a live sample; OK hands the
// full font name to the chosen-font callbacks (a const StringC* as call
// data).  The user may also type a name or a pattern into the name field.
// The fonts are listed once, when the chooser is made.
#ifndef QRV_TOOLKIT_FONTCHOOSERC_H
#define QRV_TOOLKIT_FONTCHOOSERC_H

#include "foundation/CallbackListC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"
#include "shell/VekDialogC.h"
#include "toolkit/FontRecordC.h"

#include <Xm/Xm.h>

#include <vector>

class FontChooserC : public VekDialogC {
public:
    FontChooserC(Widget parent, const char* name, ArgList args = nullptr, Cardinal count = 0);
    ~FontChooserC() override;

    // Set or unset the toggle, with its notification (the lists refill).
    void ShowPropFonts(bool on);
    void ShowFixedFonts(bool on);
    // The toggle becomes sensitive or not; disallowing also turns it off.
    void AllowPropFonts(bool on);
    void AllowFixedFonts(bool on);
    // Selects the family, style and size of the offered font of that name
    // (any case), shown in the sample; a name the lists do not offer
    // selects nothing.  The name field shows the name either way.
    void SelectFont(const char* name);

    void AddCallback(CallbackFn fn, void* data) { ::AddCallback(chosenCalls, fn, data); }
    void RemoveCallback(CallbackFn fn, void* data) { ::RemoveCallback(chosenCalls, fn, data); }

    Widget FamilyList() const { return familyList; }
    Widget StyleList() const { return styleList; }
    Widget SizeList() const { return sizeList; }
    Widget SampleText() const { return sampText; }
    Widget NameField() const { return nameTF; }
    Widget ShowFixedTB() const { return showFixedTB; }
    Widget ShowPropTB() const { return showPropTB; }
    Widget SizePointsTB() const { return sizePointsTB; }
    Widget OkPB() const { return okPB; }
    const std::vector<FontRecordC>& Fonts() const { return fonts; }
    // The font the sample is shown in; null before any could be loaded.
    XFontStruct* SampleFont() const { return sampleFont; }

private:
    enum class Column { Family, Style, Size, Nothing };

    void ListFonts();
    void LoadFirstSample();
    void BuildFrames();
    void BuildLists();
    Widget BuildList(const char* labelName, const char* listName, Widget leftOf);
    void BuildButtons();

    bool Offered(const FontRecordC& font) const;
    const StringC& SizeText(const FontRecordC& font) const;
    const StringC& TextOf(const FontRecordC& font, Column column) const;
    const StringC& Selection(Column column) const;
    StringC& Selection(Column column);
    Widget ListOf(Column column) const;
    bool Matches(const FontRecordC& font, Column except) const;
    void Fill(Column column);
    void FillAll();
    void Select(Column column, const StringC& text);
    static void ShowSelected(Widget list, int position);
    void UpdateSample();
    bool UseSampleFont(const char* name);
    void KindToggled(bool fixedKind, bool on);
    void Ok();

    static void ListSelectCB(Widget w, XtPointer self, XtPointer callData);
    static void KindToggleCB(Widget w, XtPointer self, XtPointer callData);
    static void SizeToggleCB(Widget w, XtPointer self, XtPointer callData);
    static void OkCB(Widget, XtPointer self, XtPointer);
    static void PopupCB(Widget, XtPointer self, XtPointer);

    std::vector<FontRecordC> fonts;
    XFontStruct* sampleFont = nullptr;
    XmFontList sampleFontList = nullptr;
    StringC sampleText;
    StringC selectedFamily;
    StringC selectedStyle;
    StringC selectedSize;
    CallbackListC chosenCalls;

    Widget nameTF = nullptr;
    Widget sampText = nullptr;
    Widget propFrame = nullptr;
    Widget showFixedTB = nullptr;
    Widget showPropTB = nullptr;
    Widget sizePixelsTB = nullptr;
    Widget sizePointsTB = nullptr;
    Widget listForm = nullptr;
    Widget familyList = nullptr;
    Widget styleList = nullptr;
    Widget sizeList = nullptr;
    Widget okPB = nullptr;
};

#endif
