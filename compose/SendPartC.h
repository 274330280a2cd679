// The MIME part an attachment of a composition carries, kept whole (its
// header block and its body, exactly as it will be sent) in a part file of
// its own.  The attachment icon of the composition window owns one; this
// is the one writer that turns an attachment into MIME text.
//
// Each writer builds a new part file first and takes it as the part only
// when every step succeeded: after a failure, shown to the user, the part
// held before stays (or there is none).  Part files are made 0600 and
// exclusively by the temporary-file helper and removed with their part.
#ifndef QRV_COMPOSE_SENDPARTC_H
#define QRV_COMPOSE_SENDPARTC_H

#include "compose/PartDescriptionC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <cstdio>
#include <memory>

class MsgC;
class MsgPartC;

class SendPartC {
public:
    // Shows a progress text ("Encoding file ...") on the window's message
    // line; none by default.
    using StatusFn = void (*)(const char* text, void* clientData);

    SendPartC();
    ~SendPartC();
    SendPartC(const SendPartC&) = delete;
    SendPartC& operator=(const SendPartC&) = delete;

    void SetStatusFn(StatusFn fn, void* clientData);

    // The four sources of a part.  Each returns false, keeping the old
    // part, when the new one could not be written or read back.
    bool SetFromDescription(const PartDescriptionC& description);
    // type with, for a multipart type, a fresh boundary; dataFile (null:
    // no body) appended unchanged; fileName (null: none) as filename=.
    bool SetFromFile(const char* type, const char* dataFile, const char* fileName);
    bool SetFromMessage(MsgC* message);
    bool SetFromBodyPart(MsgPartC* bodyPart);
    // Takes an existing complete part file (an edited part saved back).
    bool SetPartFile(const char* fileName, bool deleteFile);

    // Copies the part into an outgoing message.  With a header list its
    // "Content-" lines go to the list (replacing) and the output gets only
    // what follows the part's own header block; without one the output
    // gets those lines, an empty line and the rest.  False on a failed
    // write or a missing part.
    bool WritePart(FILE* output, StringListC* headers) const;

    // The icon's label: the kept Subject of a message part, else the
    // description, else the data file, else the type; for an external
    // part " (" access " access)" follows.  Empty without a part.
    StringC Label() const;
    // The text that stands for the part in a plain text form of the body.
    void PartSummary(StringC& out) const;
    // Whether that text holds all the part carries (in-line text, an
    // enclosed message, uuencoded text), so a plain message loses nothing.
    bool CarriedByPlainText() const;

    MsgPartC* Part() const { return part.get(); }

    // The writers, over a part whose file is open as fp; each true when
    // every write succeeded.  Public so the form of each is tested alone.
    bool WriteDescribedPart(const PartDescriptionC& description, MsgPartC& newPart, FILE* fp);
    static bool WriteFilePart(const char* type, const char* dataFile, const char* fileName,
                              MsgPartC& newPart, FILE* fp);
    static bool WriteMessagePart(MsgC* message, MsgPartC& newPart, FILE* fp);
    static bool WriteBodyPart(MsgPartC* bodyPart, MsgPartC& newPart, FILE* fp);

    // Makes the part file of newPart: a new "part." file in the temporary
    // directory, open as fp, deleted with the part.  False, reported, when
    // it cannot be made.
    static bool CreatePartFile(MsgPartC& newPart, FILE*& fp);
    // Total size from the file, body size from it less the header blocks.
    static void ComputeSizes(MsgPartC& part, long fileSize);

private:
    template <class Writer>
    bool Build(Writer write);
    static bool ReadBack(MsgPartC& newPart, FILE* fp);
    bool WriteDescribedBody(const PartDescriptionC& description, MsgPartC& newPart, FILE* fp);

    std::unique_ptr<MsgPartC> part;
    StatusFn statusFn = nullptr;
    void* statusData = nullptr;
};

// Whether a data file can be attached: it exists and is a regular file
// (a FIFO or a device would hang the writer).  Reports the problem.
bool IsAttachableFile(const char* name);

// The header text of a described part: for an external part the outer
// header of message/external-body, its blank line and the inner header;
// the blank line that ends the part's header block included.
StringC DescribedPartHeader(const PartDescriptionC& description);

// The place-holder format with every "%a" replaced by the number.
StringC PlaceholderText(const CharSpanC& format, int number);

#endif
