// Writing a composition to a file in the saved-composition format: a
// header block made from the fields (the loader reads it back by name),
// an empty line and the body as the body writer writes it when saving.
#ifndef QRV_COMPOSE_COMPOSITIONSAVER_H
#define QRV_COMPOSE_COMPOSITIONSAVER_H

#include "compose/BodyDocumentC.h"
#include "compose/CompositionC.h"
#include "compose/SendHostC.h"
#include "foundation/StringC.h"

enum class SaveMode {
    Named,       // a file the user chose: its whole content is replaced safely
    Append,      // appended as it is
    DeadLetter,  // appended as one message of a "From "-separated folder
    PartEdit,    // a new "save." file for the owner of an edited part
    AutoSave     // replaces the auto-save file through a hidden save file
                 // beside it, so a crash leaves the old copy or the new one
};

// Saves the composition; for PartEdit fileName is ignored and savedName
// receives the new file.  New files get the folder file mode, except the
// dead letter and the auto-save file, which hold unsent mail and are made
// 0600.  The status
// line ends at "Save complete." or "Composition not saved."; a failed
// append leaves the file as it was.
bool SaveComposition(const CompositionC& composition, BodyDocumentC& body, SendHostC& host,
                     const char* fileName, SaveMode mode, StringC& savedName);

// Whether a chosen name may be saved to: a new name, or an existing file
// the user agrees to replace; a directory is refused with an error.
bool CheckSaveTarget(const char* name, SendHostC& host);

// Appends a complete message file (header, empty line, body) to the
// dead-letter folder as one more "From "-separated message, with the
// header line (a whole line, null: none) before the message's own.  False,
// with the error shown, when it could not be written; the folder is then
// as it was.
bool AppendToDeadLetter(const char* deadLetterFile, const char* messageFile,
                        const char* headerLine = nullptr);

#endif
