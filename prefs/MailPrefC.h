// The preferences of outgoing mail besides the composition window's look:
// the transport command, the dead-letter file, where copies of sent mail
// go, splitting of large messages, address checks, the character set and
// encodings of outgoing text, the message and text types a composition
// starts with, extra header lines and the addresses that need a
// confirmation.
//
// Paths and the transport command are kept twice: the raw text, which the
// resource file holds and the dialog shows, and the expanded form the rest
// of the program uses.  Each setter recomputes the expanded form only when
// the raw text changes.
#ifndef QRV_PREFS_MAILPREFC_H
#define QRV_PREFS_MAILPREFC_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"
#include "mailstore/PrefC.h"
#include "prefs/CurrentPrefC.h"

typedef struct _WidgetRec* Widget;

// Where copies of sent mail go.
enum FccTypeT {
    FCC_NONE = 0,
    FCC_FOLDER,
    FCC_BY_USER,
    FCC_BY_ADDRESS,
    FCC_BY_YEAR,
    FCC_BY_MONTH,
    FCC_BY_WEEK,
    FCC_BY_DAY
};

// The message form a composition starts with.
enum OutgoingMailTypeT { OUTGOING_PLAIN = 0, OUTGOING_MIME = 1, OUTGOING_ALTERNATIVE = 2 };

class MailPrefC : public PrefC, public CurrentPrefC<MailPrefC> {
public:
    // Reads every setting; the default Fcc folder directory is the general
    // record's raw folder directory, so that record comes first.
    MailPrefC();

    bool WriteDatabase() override;
    bool WriteFile() override;

    // The dialog over the calling window, made on first use.
    void Edit(Widget parent);

    // A changed text is stored and expanded as a folder name.
    void SetDeadLetterFile(const StringC& text);
    void SetFccFolder(const StringC& text);
    void SetFccFolderDir(const StringC& text);
    // A changed command is stored and shell-expanded with all its words,
    // so its options stay; the first word names the program.
    void SetSendmailCmd(const StringC& text);

    // The words of the settings.  fccType: "none" ... "day" in any case,
    // else -1.  composeBodyEncoding: "8-bit" in any case gives 8bit, else
    // quoted-printable.  composeHeaderEncoding: by the first character, "Q"
    // quoted-printable, "B" base64, else none.  outgoingMailType: ending in
    // "plain" plain, "alternative" alternative, else MIME.
    // outgoingTextType: ending in "plain" text/plain, else text/enriched.
    static int FccTypeOf(const StringC& word);
    static int BodyEncodingOf(const StringC& word);
    static int HeaderEncodingOf(const StringC& word);
    static int MailTypeOf(const StringC& word);
    static int TextTypeOf(const StringC& word);

    const StringC& DeadLetterFile() const { return deadLetterFile; }
    const StringC& SendmailCmd() const { return sendmailCmd; }
    const StringC& FccFolder() const { return fccFolder; }
    const StringC& FccFolderDir() const { return fccFolderDir; }
    const StringC& ExpandedDeadLetterFile() const { return expandedDeadLetterFile; }
    const StringC& ExpandedSendmailCmd() const { return expandedSendmailCmd; }
    const StringC& ExpandedFccFolder() const { return expandedFccFolder; }
    const StringC& ExpandedFccFolderDir() const { return expandedFccFolderDir; }

    bool composeSplitEnabled;
    int composeSplitSize;  // bytes
    bool verifyAddresses;
    bool saveOnInterrupt;
    StringC additionalHeaders;  // header lines, one a line
    int outgoingMailType;       // an OutgoingMailTypeT
    int outgoingTextType;       // CT_TEXT_PLAIN or CT_TEXT_ENRICHED
    StringC composeCharset;
    int composeBodyEncoding;    // ENC_8BIT or ENC_QUOTED_PRINTABLE
    int composeHeaderEncoding;  // ENC_QUOTED_PRINTABLE, ENC_BASE64 or ENC_NONE
    StringListC confirmMailTo;  // no duplicates
    bool confirmMailToEnabled;
    int fccType;  // an FccTypeT

private:
    void PutValues();

    StringC deadLetterFile;
    StringC sendmailCmd;
    StringC fccFolder;
    StringC fccFolderDir;
    StringC expandedDeadLetterFile;
    StringC expandedSendmailCmd;
    StringC expandedFccFolder;
    StringC expandedFccFolderDir;
};

// The application's record, else the built-in one.
inline MailPrefC& MailPrefs()
{
    return MailPrefC::Current();
}

#endif
