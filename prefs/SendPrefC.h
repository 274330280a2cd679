// The composition window's preferences: its size and which header fields
// it shows, the layout of its header area, the editing keys, the external
// editor, spelling, signing and encryption commands, and the automatic
// saving of unfinished compositions.
//
// The auto-save directory is kept twice: the raw text, which the resource
// file holds and the dialog shows, and its expansion as a folder name,
// which the rest of the program uses.
#ifndef QRV_PREFS_SENDPREFC_H
#define QRV_PREFS_SENDPREFC_H

#include "foundation/StringC.h"
#include "mailstore/PrefC.h"
#include "prefs/CurrentPrefC.h"

typedef struct _WidgetRec* Widget;

class SendPrefC : public PrefC, public CurrentPrefC<SendPrefC> {
public:
    // Reads every setting; the default auto-save directory lies in the
    // general record's raw folder directory, so that record comes first.
    SendPrefC();

    // Sizes of 0 or less are not written, so the file keeps its lines.
    // Both write the reply record's stripComments too.
    bool WriteDatabase() override;
    bool WriteFile() override;

    // The dialog over the calling window, made on first use.
    void Edit(Widget parent);

    // A changed text is stored and expanded.
    void SetAutoSaveDir(const StringC& text);
    const StringC& AutoSaveDir() const { return composeAutoSaveDir; }
    const StringC& ExpandedAutoSaveDir() const { return expandedAutoSaveDir; }

    int composeColumns;          // at least 1
    int composeRows;             // at least 1
    int composeHeaderRows;       // at least 1
    int maxHeaderFieldsPerLine;  // 1 to 5
    bool composeWrapText;
    bool composeShowCc;
    bool composeShowBcc;
    bool composeShowFcc;
    bool composeShowOther;
    bool composeShowSettings;  // kept and written back only
    bool emacsMode;
    bool deleteMeansBackspace;
    bool composeSpaceEndsAddress;
    StringC editCommand;
    StringC spellCommand;
    StringC digitalSignCommand;
    StringC encryptCommand;
    StringC encryptAndSignCommand;
    StringC digitalSignMimeCommand;
    StringC encryptMimeCommand;
    StringC encryptAndSignMimeCommand;
    bool composeAutoSave;
    int composeAutoSaveRate;  // seconds; no saving unless above 0

private:
    void PutValues();

    StringC composeAutoSaveDir;
    StringC expandedAutoSaveDir;
};

// The application's record, else the built-in one.
inline SendPrefC& SendPrefs()
{
    return SendPrefC::Current();
}

#endif
