// The general preferences dialog "prefWin": the mail check, the display
// switches, archiving, IMAP and POP, the folder directory, where saved
// messages go, the automount root, the print command and the bell; with
// the alert record's new-mail switch and the quick-help line.  Show loads
// the raw values every time; Apply checks the fields first and stores
// nothing while one is wrong.
#ifndef QRV_PREFDIALOGS_GENERALPREFWINC_H
#define QRV_PREFDIALOGS_GENERALPREFWINC_H

#include "foundation/StringC.h"
#include "prefdialogs/PrefWinC.h"

#include <memory>

class GeneralPrefC;
class RowColC;

class GeneralPrefWinC : public PrefWinC {
public:
    GeneralPrefWinC(Widget parent, GeneralPrefC& record);
    ~GeneralPrefWinC() override;

    void Show() override;
    bool Apply() override;

    // A widget of the work area by name ("imapTF", "bellScale"); null for
    // others.
    Widget Child(const char* name) const;

private:
    struct FieldsC;

    void BuildChecks();
    void BuildArchive();
    void BuildFields();
    Widget BuildSaveFrame(Widget parent);
    Widget LabelledField(Widget parent, const char* form, const char* left, const char* field,
                         const char* right);
    void LoadSaveChoice();
    bool Check(const FieldsC& fields);
    void Store(const FieldsC& fields);
    void StoreNumbers();
    static void DoBell(Widget w, XtPointer self, XtPointer callData);
    static void DoSaveChoice(Widget w, XtPointer self, XtPointer callData);
    static void DoSaveFolderTyped(Widget w, XtPointer self, XtPointer callData);
    static void DoSavePatternTyped(Widget w, XtPointer self, XtPointer callData);

    GeneralPrefC& record;
    std::unique_ptr<RowColC> checkRC;
    std::unique_ptr<RowColC> fieldRC;
    Widget checkTF = nullptr, recentTF = nullptr, archiveTB = nullptr, archiveTF = nullptr;
    Widget alertTB = nullptr, showNewTB = nullptr, delSaveTB = nullptr, hideDelTB = nullptr;
    Widget quickHelpTB = nullptr, windowPosTB = nullptr, newUnreadTB = nullptr;
    Widget imapTB = nullptr, imapTF = nullptr, popTB = nullptr, popTF = nullptr;
    Widget popCmdTF = nullptr, folderTF = nullptr, autoTF = nullptr, printTF = nullptr;
    Widget saveFolderTB = nullptr, saveFolderTF = nullptr, savePatternTB = nullptr;
    Widget savePatternTF = nullptr, savePatternOM = nullptr;
    Widget patternPBs[5] = {};  // saveUserPB ... savePatAddrPB, by save type 1 to 5
    Widget bellScale = nullptr;
};

#endif
