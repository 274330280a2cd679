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
#include "foundation/shell/HelpSystemC.h"
#include "toolkit/HelpCardEditC.h"
#include "toolkit/HelpDbFileC.h"

#include <X11/Intrinsic.h>

#include <memory>
#include <vector>

class HelpResWinC;

class HelpC : public HelpSystemC {
public:
    explicit HelpC(bool editable);
    ~HelpC() override;
    HelpC(const HelpC&) = delete;
    HelpC& operator=(const HelpC&) = delete;

    bool HasHelp() const override { return !dbFiles.empty(); }
    bool Editable() const override { return editable; }

    // Shows the card named by the resource resourceName of the widget or of
    // its nearest ancestor that has one, over parent.
    void ShowHelp(Widget w, const char* resourceName, Widget parent) override;
    void ShowIndex(Widget w) override;
    void ShowResourceEditor() override;
    // The help-resource editor window, made on first use on the
    // application shell.
    HelpResWinC* HelpResWin();

    // The card name: the first non-empty resourceName resource ("helpcard"
    // when null) on the widget or its ancestors; empty when none has one.
    static StringC GetCardName(Widget w, const char* resourceName);

    // Loads the blank-separated database file names and keeps, after those
    // already loaded, each that loaded.
    void LoadDbFiles(const CharSpanC& names);
    unsigned DbFileCount() const { return static_cast<unsigned>(dbFiles.size()); }
    HelpDbFileC* DbFile(unsigned i) const { return dbFiles[i].get(); }
    // The card of that name in the first database that has one, or null.
    HelpCardC* FindCard(const CharSpanC& name) const;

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
    // not be written is shown and stays pending.
    void SaveDbFiles();
    // Writes each loaded database in the new format beside its file, under
    // its path with "2" added.
    void ConvertDbFiles();
    // The help window shows a card changed and not yet filed.
    bool modified = false;

private:
    using EditListT = std::vector<std::unique_ptr<HelpCardEditC>>;
    bool RefuseMarkedTexts() const;
    bool WriteDb(FILE* out, const HelpDbFileC& db, std::vector<const HelpCardEditC*>& used);
    void LetGo(const std::vector<const HelpCardEditC*>& used);
    bool SaveDbFile(unsigned index);
    bool AppendNewCards();

    std::vector<std::unique_ptr<HelpDbFileC>> dbFiles;  // loaded, in order
    EditListT edits;     // of existing cards, in the order made
    EditListT newCards;  // in the order made
    bool editable;
    HelpResWinC* resWin = nullptr;
};

// Installs the maker of this help manager for the application base; the
// application calls it before the application base starts.
void InstallHelp();

#endif
