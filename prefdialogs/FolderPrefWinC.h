// The folder preferences dialog "folderPrefWin": how the folder box shows
// folders, the local folder formats in use, the type of new folders, the
// folder-type question and the folders opened at start-up.  The IMAP
// choices show only while IMAP is in use.
#ifndef QRV_PREFDIALOGS_FOLDERPREFWINC_H
#define QRV_PREFDIALOGS_FOLDERPREFWINC_H

#include "prefdialogs/PrefWinC.h"

#include <memory>

class FolderPrefC;
class MimeRichTextC;

class FolderPrefWinC : public PrefWinC {
public:
    FolderPrefWinC(Widget parent, FolderPrefC& record);
    ~FolderPrefWinC() override;

    // Loads every widget from the records, then shows the dialog.
    void Show() override;
    // Nothing is refused; always true.
    bool Apply() override;

    Widget Toggle(const char* name) const;
    MimeRichTextC& InitText() const { return *initText; }

private:
    void BuildView();
    void BuildTypes();
    Widget BuildLabelledBox(Widget parent, const char* stem, bool radio);
    void BuildInitial();
    void ShowImapChoices(bool on);
    void LoadInitialFolders();
    int ChosenViewType() const;
    int ChosenFolderType() const;
    void RefreshIcons();
    static void DoUseType(Widget w, XtPointer self, XtPointer callData);

    FolderPrefC& record;
    Widget viewRC = nullptr;
    Widget typeRC = nullptr;
    Widget viewLargeTB = nullptr;
    Widget viewSmallTB = nullptr;
    Widget viewNameTB = nullptr;
    Widget sortTB = nullptr;
    Widget statusTB = nullptr;
    Widget useUnixTB = nullptr;
    Widget useMhTB = nullptr;
    Widget useMmdfTB = nullptr;
    Widget useNoneTB = nullptr;
    Widget typeImapTB = nullptr;
    Widget typeUnixTB = nullptr;
    Widget typeMhTB = nullptr;
    Widget typeMmdfTB = nullptr;
    Widget confirmTypeTB = nullptr;
    Widget rememberTB = nullptr;
    std::unique_ptr<MimeRichTextC> initText;
};

#endif
