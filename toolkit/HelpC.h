// The help manager the application object owns.  It reads the application
// shell's resource "helpcardDbFiles" (default: the application name and
// ".hlp"), a blank-separated list of help database files, and keeps those
// it could load; help is available when at least one loaded.
//
// Edits of help cards stay pending here until the databases are saved.  A
// save replaces each database file only by a complete new file renamed over
// it, and an edit is let go only once the file holding it is in place: a
// save that fails keeps every edit and says which file could not be
// written.
#ifndef QRV_TOOLKIT_HELPC_H
#define QRV_TOOLKIT_HELPC_H

#include "foundation/StringC.h"
#include "shell/HelpSystemC.h"
#include "toolkit/HelpAttachC.h"
#include "toolkit/HelpCardEditC.h"
#include "toolkit/HelpDbFileC.h"

#include <X11/Intrinsic.h>

#include <memory>
#include <vector>

class HelpResWinC;
class HelpTextPaneC;
struct HelpWinWidgetsC;
struct HelpIndexWidgetsC;

class HelpC : public HelpSystemC {
public:
    explicit HelpC(bool editable);
    ~HelpC() override;
    HelpC(const HelpC&) = delete;
    HelpC& operator=(const HelpC&) = delete;

    bool HasHelp() const override { return !dbFiles.empty(); }
    bool Editable() const override { return editable; }

    // Shows the card named by the resource resourceName of the widget or of
    // its nearest ancestor that has one, over parent: in the glossary
    // window when its name ends in "glo", else in the help window; a
    // message in the help window when there is none.
    void ShowHelp(Widget w, const char* resourceName, Widget parent) override;
    void ShowIndex(Widget parent) override;
    void ShowResourceEditor() override;
    // Shows card in the help window over parent (or, without show, only
    // fills the window); nothing when the user cancels keeping the changes
    // of the card on screen.
    void ShowCard(HelpCardC* card, Widget parent, bool show = true);
    void ShowGlossary(HelpCardC* card, Widget parent);
    void ShowMessageText(const char* text, Widget parent);
    // The card at the 1-based position of the index, in the window its
    // name asks for, over the index's requester.
    void ShowIndexEntry(int position);
    // The help-resource editor window, made on first use on the
    // application shell.
    HelpResWinC* HelpResWin();

    // The card name: the first non-empty resourceName resource ("helpcard"
    // when null) on the widget or its ancestors; empty when none has one.
    static StringC GetCardName(Widget w, const char* resourceName);
    HelpCardC* FindCardForWidget(Widget w, const char* resourceName) const;
    // Help windows attached to shell go back to the application shell.
    void DetachFromShell(Widget shell);
    void HideTrevanButtons();

    // Loads the blank-separated database file names and keeps, after those
    // already loaded, each that loaded.
    void LoadDbFiles(const CharSpanC& names);
    unsigned DbFileCount() const { return static_cast<unsigned>(dbFiles.size()); }
    HelpDbFileC* DbFile(unsigned i) const { return dbFiles[i].get(); }
    // The card of that name in the first database that has one, or null.
    HelpCardC* FindCard(const CharSpanC& name) const;
    // The card last shown in the help or glossary window, or null.
    HelpCardC* CurrentCard() const { return current; }

    // Files an edit made of card (null: a new card).  An edit replaces an
    // earlier pending edit of the same card, so the last one wins; an edit
    // that renames its card becomes a new card of the card's database.
    void FileEdit(const HelpCardC* card, std::unique_ptr<HelpCardEditC> edit);
    // The pending edit of card, or null.
    const HelpCardEditC* PendingEdit(const HelpCardC* card) const;
    bool HasPendingEdits() const { return !edits.empty() || !newCards.empty(); }

    // Writes the database db, with the pending edits and the new cards that
    // belong to it, in the new format to path, through a complete new file
    // renamed over it.  The edits written are let go once it is in place.
    // False on failure, nothing let go.
    bool WriteDbFile(HelpDbFileC* db, const char* path);
    // Writes every database back after edits and loads it again; new cards
    // of no loaded database are appended to the file they name.  What could
    // not be written is shown and stays pending.  The index window is made
    // again on its next use; the current card is found again by name in
    // the database of the same path, else there is none.
    void SaveDbFiles();
    // Writes each loaded database in the new format beside its file, under
    // its path with "2" added.
    void ConvertDbFiles();

    // When the card on screen was changed, asks whether to keep the
    // changes (offering Cancel or not) and files them as an edit; false
    // when the caller is to stop.
    bool CheckSave(bool offerCancel);
    // The help window shows a card changed and not yet filed.
    bool Modified() const { return modified; }
    void SetModified(bool value);

    // The windows; null until made.
    Widget HelpWin() const { return helpWin.dialog; }
    Widget GlossWin() const { return glossWin.dialog; }
    Widget IndexWin() const { return indexWin.dialog; }

private:
    using EditListT = std::vector<std::unique_ptr<HelpCardEditC>>;

    bool RefuseMarkedTexts() const;
    bool WriteDb(FILE* out, const HelpDbFileC& db, std::vector<const HelpCardEditC*>& used);
    void LetGo(const std::vector<const HelpCardEditC*>& used);
    bool SaveDbFile(unsigned index);
    bool AppendNewCards();
    HelpCardC* FindAgain(const StringC& name, const StringC& path) const;
    StringC NotFoundText(const char* start, const StringC& name) const;

    void CreateHelpWin();
    void CreateEditFields(Widget form);
    void CreateEditMenus(Widget dialog);
    void CreateRichMenus(Widget bar);
    void CreateGlossWin();
    void CreateIndexWin();
    void DestroyIndexWin();
    void SelectIndexPosition(int position);
    void UpdateIndexButtons();
    Widget HelpOnHelp(Widget window, Widget& dialog, const char* name, const char* text);
    std::unique_ptr<HelpCardEditC> EditFromFields() const;
    bool AskDbFileName(StringC& path);
    void LookUpTypedName();
    void ClearCard();
    void ShowModifiedMark();
    void NoteChange();
    void FollowLink(const StringC& name);
    bool ShowsTrevan(Widget window) const;

    static void DoneCB(Widget w, XtPointer self, XtPointer callData);
    static void SaveCB(Widget w, XtPointer self, XtPointer callData);
    static void IndexCB(Widget w, XtPointer self, XtPointer callData);
    static void HelpHelpCB(Widget w, XtPointer self, XtPointer callData);
    static void GlossHelpCB(Widget w, XtPointer self, XtPointer callData);
    static void GlossIndexCB(Widget w, XtPointer self, XtPointer callData);
    static void GlossDoneCB(Widget w, XtPointer self, XtPointer callData);
    static void ChangedCB(Widget w, XtPointer self, XtPointer callData);
    static void RichMenuCB(Widget w, XtPointer self, XtPointer callData);
    static void NameVerifyCB(Widget w, XtPointer self, XtPointer callData);
    static void NameActivateCB(Widget w, XtPointer self, XtPointer callData);
    static void IndexSelectCB(Widget w, XtPointer self, XtPointer callData);
    static void IndexDefaultCB(Widget w, XtPointer self, XtPointer callData);
    static void IndexOkCB(Widget w, XtPointer self, XtPointer callData);
    static void IndexNextCB(Widget w, XtPointer self, XtPointer callData);
    static void IndexPrevCB(Widget w, XtPointer self, XtPointer callData);
    static void IndexDoneCB(Widget w, XtPointer self, XtPointer callData);
    static void IndexHelpCB(Widget w, XtPointer self, XtPointer callData);
    static void IndexGoneCB(Widget w, XtPointer self, XtPointer callData);
    static void HelpDialogGoneCB(Widget w, XtPointer slot, XtPointer callData);
    static void ExitCB(void* callData, void* self);

    std::vector<std::unique_ptr<HelpDbFileC>> dbFiles;  // loaded, in order
    EditListT edits;                                    // of existing cards, in the order made
    EditListT newCards;                                 // in the order made
    bool editable;
    bool modified = false;
    bool trevanHidden = false;   // HideTrevanButtons was called
    bool fillingFields = false;  // the program, not the user, sets the fields
    bool richHelp = false;       // the help window's "enrichedText"
    HelpCardC* current = nullptr;   // last shown in the help or glossary window
    HelpCardC* helpCard = nullptr;  // the card the help window edits

    HelpAttachC helpWin;
    HelpAttachC glossWin;
    HelpAttachC indexWin;
    std::unique_ptr<HelpWinWidgetsC> help;
    std::unique_ptr<HelpIndexWidgetsC> index;
    Widget glossTitle = nullptr;
    std::unique_ptr<HelpTextPaneC> glossText;
    Widget helpHelpWin = nullptr;
    Widget glossHelpWin = nullptr;
    Widget indexHelpWin = nullptr;
    HelpResWinC* resWin = nullptr;
};

// Installs the maker of this help manager for the application base; the
// application calls it before the application base starts.
void InstallHelp();

#endif
