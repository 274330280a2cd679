// The help-resource editor window "helpResWin", which the Help menu opens
// when help editing is on: it shows the widget tree of a picked window,
// which quick help, context help and help card reach each widget and from
// where, takes new values and saves them as a help-resource file whose
// values also go into the running program's resource database.
#ifndef QRV_TOOLKIT_HELPRESWINC_H
#define QRV_TOOLKIT_HELPRESWINC_H

#include "shell/VekMainWinC.h"
#include "toolkit/HelpResWidgetC.h"

#include <cstdio>
#include <memory>
#include <vector>

class FieldViewC;
class VBoxC;

class HelpResWinC : public VekMainWinC {
public:
    explicit HelpResWinC(Widget parent);
    ~HelpResWinC() override;

    void Show() override;
    // Shows the widget's record, or empties the fields when it has none.
    void ShowWidget(Widget w);
    // Adds the widget tree of w's shell in place of the records shown and
    // shows w: what a pick does once the widget is known.
    void LoadTreeOf(Widget w);
    // Asks whether to save pending edits (offering Cancel or not) and saves
    // on yes; false when the caller is to stop.
    bool CheckSave(bool offerCancel);
    // Asks for a file name and writes the help-resource file; the edits
    // then join the database.  False when nothing was written.
    bool SaveResources();
    // Reads the display's resource database (done once, on the first
    // showing, from a timer).
    void ParseResourceDb();

    VBoxC* WidgetBox() const { return widgetBox.get(); }
    HelpResWidgetC* ShownRecord() const { return shown; }
    const HelpResEntryListC& Edits(int resource) const { return edits[resource]; }
    const HelpResEntryListC& DatabaseEntries(int resource) const { return database[resource]; }
    Widget ValueField(int resource) const { return valueTF[resource]; }
    Widget NameField(int resource) const { return nameTF[resource]; }

private:
    void BuildNames(Widget form, std::vector<Widget>& labels);
    Widget BuildPane(Widget form, Widget above, int resource, std::vector<Widget>& labels,
                     std::vector<Widget>& buttons);
    void BuildCommands(Widget form, Widget above);
    void BuildBox(Widget form, Widget above);
    void Pick();
    void AddWidgetTree(Widget w);
    void ClearRecords();
    HelpResWidgetC* RecordOf(Widget w) const;
    void ShowRecord(HelpResWidgetC* record);
    void ShowResource(int resource);
    void ShowNoRecord();
    void UpdateTree(Widget w);
    void EditValue(int resource);
    void ShowModMarks(bool on);
    void Step(bool forward);
    void MergeEdits();
    bool WriteFile(const StringC& name);
    // Writes one resource's section of the file; false with errno set.
    bool WriteSection(FILE* out, int resource);
    bool AskFileName(StringC& name);

    static void InitTimerCB(XtPointer self, XtIntervalId* id);
    static void ValueChangedCB(Widget w, XtPointer self, XtPointer callData);
    static void CommandCB(Widget w, XtPointer self, XtPointer callData);
    static void WidgetGoneCB(Widget w, XtPointer self, XtPointer callData);
    static void ItemSelectCB(void* item, void* self);

    HelpResEntryListC database[3];
    HelpResEntryListC edits[3];
    std::vector<std::unique_ptr<HelpResWidgetC>> records;
    HelpResWidgetC* shown = nullptr;
    bool editedSinceShown = false;
    bool filling = false;
    bool initialized = false;
    Cursor pickCursor = 0;

    Widget shortNameTF = nullptr;
    Widget longNameTF = nullptr;
    Widget valueTF[3] = {};
    Widget nameTF[3] = {};
    Widget cardPB[3] = {};  // none for quick help
    Widget loadPB[3] = {};
    Widget modLabels[2] = {};
    std::unique_ptr<VBoxC> widgetBox;
    std::unique_ptr<FieldViewC> fieldView;
    int fieldViewIndex = 0;
};

#endif
