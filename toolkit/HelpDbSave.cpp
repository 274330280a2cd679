// The help manager's pending edits and how they are written back.
#include "toolkit/HelpC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "mailstore/ReplaceFile.h"
#include "toolkit/HelpDbWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

static bool SameDb(const HelpCardEditC& edit, const HelpDbFileC& db)
{
    return edit.dbFile == &db || (edit.dbPath.length > 0 && edit.dbPath.Equals(db.path));
}

static bool SameName(const StringC& a, const StringC& b)
{
    return a.length == b.length && (a.length == 0 || a.Equals(b));
}

void HelpC::FileEdit(const HelpCardC* card, std::unique_ptr<HelpCardEditC> edit)
{
    if (!card || !SameName(card->name, edit->name)) {
        if (card && !edit->dbFile) {
            edit->dbFile = card->dbFile;
            edit->dbPath = card->dbFile->path;
        }
        newCards.push_back(std::move(edit));
        return;
    }
    edit->dbFile = card->dbFile;
    edit->dbPath = card->dbFile->path;
    for (auto& pending : edits)
        if (pending->dbFile == card->dbFile && SameName(pending->name, card->name)) {
            pending = std::move(edit);
            return;
        }
    edits.push_back(std::move(edit));
}

const HelpCardEditC* HelpC::PendingEdit(const HelpCardC* card) const
{
    for (const auto& pending : edits)
        if (pending->dbFile == card->dbFile && SameName(pending->name, card->name))
            return pending.get();
    return nullptr;
}

bool HelpC::WriteDb(FILE* out, const HelpDbFileC& db, std::vector<const HelpCardEditC*>& used)
{
    used.clear();
    StringC text;
    for (unsigned i = 0; i < db.CardCount(); ++i) {
        const HelpCardC* card = db.Card(i);
        if (const HelpCardEditC* edit = PendingEdit(card)) {
            if (!WriteHelpCardBlock(out, edit->name, edit->title, edit->locator, edit->text))
                return false;
            used.push_back(edit);
            continue;
        }
        if (!card->GetText(text)) {
            errno = EIO;
            return false;
        }
        if (!WriteHelpCardBlock(out, card->name, card->title, card->locator, text))
            return false;
    }
    for (auto it = newCards.rbegin(); it != newCards.rend(); ++it) {
        const HelpCardEditC& card = **it;
        if (!SameDb(card, db))
            continue;
        if (!WriteHelpCardBlock(out, card.name, card.title, card.locator, card.text))
            return false;
        used.push_back(&card);
    }
    return true;
}

void HelpC::LetGo(const std::vector<const HelpCardEditC*>& used)
{
    auto isUsed = [&used](const std::unique_ptr<HelpCardEditC>& edit) {
        return std::find(used.begin(), used.end(), edit.get()) != used.end();
    };
    edits.erase(std::remove_if(edits.begin(), edits.end(), isUsed), edits.end());
    newCards.erase(std::remove_if(newCards.begin(), newCards.end(), isUsed), newCards.end());
}

// Shows that the file could not be written, with the system's reason.
static void ReportWriteFailure(const StringC& path, int error)
{
    StringC text("Could not write file: ");
    text += path;
    text += '\n';
    text += std::strerror(error ? error : EIO);
    ReportMessage(text.data, ERROR_MESSAGE);
}

bool HelpC::WriteDbFile(HelpDbFileC* db, const char* path)
{
    struct stat status;
    unsigned long long bytes = stat(db->path.data, &status) == 0 ? status.st_size : 0;
    for (const auto& edit : edits)
        bytes += edit->text.length + edit->title.length + 64;
    std::vector<const HelpCardEditC*> used;
    ReplaceOptionsT options;
    options.renameOnly = true;
    options.newFileMode = 0644;
    ReplaceResultT result = ReplaceFile(
        StringC(path), bytes, [&](FILE* out) { return WriteDb(out, *db, used); }, false, options);
    if (!result.replaced) {
        StringC where(result.target.length ? result.target : StringC(path));
        where += ".qrv-sav";
        ReportWriteFailure(where, result.error);
        return false;
    }
    LetGo(used);
    Trace(1, "Created new help file: %s", path);
    return true;
}

// A card text holding the card marker at a line start would split into two
// cards when the file is read again: such edits are refused, with the
// cards named, before anything is written.
bool HelpC::RefuseMarkedTexts() const
{
    StringC names;
    for (const EditListT* list : {&edits, &newCards})
        for (const auto& edit : *list)
            if (HoldsCardMarker(edit->text)) {
                names += "\n   ";
                names += edit->name;
            }
    if (names.length == 0)
        return false;
    StringC text("These help cards hold \"[CARD] \" at the start of a line, which would "
                 "split them; they were not saved:");
    text += names;
    ReportMessage(text.data, ERROR_MESSAGE);
    return true;
}

// Writes database index back and loads it again; false when it could not
// be written (its edits stay pending).
bool HelpC::SaveDbFile(unsigned index)
{
    HelpDbFileC* db = dbFiles[index].get();
    StringC path(db->path);
    Trace(1, "Saving help file %s", path.data);
    if (!WriteDbFile(db, path.data))
        return false;
    auto reloaded = std::make_unique<HelpDbFileC>(path.data);
    // Pending edits of other files never point at this database, so the
    // old object can go.
    if (reloaded->loaded) {
        dbFiles[index] = std::move(reloaded);
    } else {
        Trace(1, "Could not read saved help file %s again", path.data);
        dbFiles.erase(dbFiles.begin() + index);
    }
    return true;
}

// New cards of no loaded database go to the end of the file they name,
// which is made when missing; a card whose file cannot be written stays
// pending.
bool HelpC::AppendNewCards()
{
    bool ok = true;
    for (auto it = newCards.begin(); it != newCards.end();) {
        const HelpCardEditC& card = **it;
        // A card of a loaded database whose save failed waits for it.
        if (std::any_of(dbFiles.begin(), dbFiles.end(),
                        [&card](const auto& db) { return SameDb(card, *db); })) {
            ++it;
            continue;
        }
        FILE* out = std::fopen(card.dbPath.data, "ae");
        bool written = out &&
                       WriteHelpCardBlock(out, card.name, card.title, card.locator, card.text);
        int error = errno;
        if (out && std::fclose(out) != 0 && written) {
            written = false;
            error = errno;
        }
        if (written) {
            it = newCards.erase(it);
            continue;
        }
        ReportWriteFailure(card.dbPath, error);
        ok = false;
        ++it;
    }
    return ok;
}

void HelpC::SaveDbFiles()
{
    if (!HasPendingEdits() || RefuseMarkedTexts())
        return;
    DestroyIndexWin();
    StringC currentName(current ? current->name : StringC(""));
    StringC currentPath(current ? current->dbFile->path : StringC(""));
    StringC helpName(helpCard ? helpCard->name : StringC(""));
    StringC helpPath(helpCard ? helpCard->dbFile->path : StringC(""));
    bool ok = true;
    // From the last, so that a database dropped after its save leaves the
    // others' places alone.
    for (unsigned i = static_cast<unsigned>(dbFiles.size()); i-- > 0;)
        ok = SaveDbFile(i) && ok;
    ok = AppendNewCards() && ok;
    // The cards held were read again: the old pointers only say whether
    // there was one.
    current = current ? FindAgain(currentName, currentPath) : nullptr;
    helpCard = helpCard ? FindAgain(helpName, helpPath) : nullptr;
    if (ok)
        SetModified(false);
}

// The card of that name in the database of that path, or null.
HelpCardC* HelpC::FindAgain(const StringC& name, const StringC& path) const
{
    for (const auto& db : dbFiles)
        if (db->path.Equals(path))
            return db->FindCard(name);
    return nullptr;
}

void HelpC::ConvertDbFiles()
{
    for (const auto& db : dbFiles) {
        std::printf("Converting help file %s\n", db->path.data);
        if (db->path.length > 0 && db->path.data[db->path.length - 1] == '2') {
            std::printf("   file already converted.\n");
            continue;
        }
        StringC target(db->path);
        target += '2';
        WriteDbFile(db.get(), target.data);
    }
    std::fflush(stdout);
}
