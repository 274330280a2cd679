// The attachment icon of the composition window.  It owns one MIME part,
// kept whole in a part file of its own exactly as it will be sent, made
// once from one of four sources: the attachment description dialog, a
// data file of a given type, a whole message, or an existing body part.
// Sending copies the part into the outgoing message (WritePart).
//
// When a source cannot be written the error has been shown, the icon has
// no part (Part() is null) and keeps the label its resources give; the
// caller decides whether to insert it.  Its number, unique among the
// icons alive, names it in the place-holder of an external edit.
#ifndef QRV_WINDOWS_SENDICONC_H
#define QRV_WINDOWS_SENDICONC_H

#include "compose/PartDescriptionC.h"
#include "compose/SendPartC.h"
#include "windows/MimeIconC.h"

#include <memory>

class MsgC;
class MsgPartC;
class SendIconHostC;

class SendIconC : public MimeIconC {
public:
    // Each form builds the icon in the window's body text; callers insert
    // it (MimeRichTextC::InsertGraphic) and attach their callbacks.
    SendIconC(SendIconHostC* window, const PartDescriptionC& description);
    // fileName (the filename= of the part) defaults to the data file;
    // neither given makes a header-only part (an empty container).
    SendIconC(SendIconHostC* window, const char* type, const char* dataFile,
              const char* fileName = nullptr);
    SendIconC(SendIconHostC* window, MsgC* message);
    SendIconC(SendIconHostC* window, MsgPartC* bodyPart);
    // Tells the window first, then deletes the part and its part file.
    ~SendIconC() override;

    // Writes a new part from a changed description; on failure the old
    // part and label stay.
    bool SetFromDescription(const PartDescriptionC& description);
    // Takes an edited part file in place of the part; false, the old part
    // kept, when its header cannot be read.
    bool SetPartFile(const char* fileName, bool deleteFile);
    // Copies the part into an outgoing message (see SendPartC::WritePart).
    bool WritePart(FILE* output, StringListC* headers) const;

    SendIconHostC* Window() const { return window; }
    MsgPartC* Part() const { return part->Part(); }
    const SendPartC& PartRecord() const { return *part; }
    int Number() const { return number; }

    // The place-holder while the window writes its body out for an
    // external program, else the part's summary.
    void TextForm(StringC& out) override;
    bool TextFormBeginsLine() override;

private:
    SendIconC(SendIconHostC* window, const StringC& name);
    void UpdateLabel(bool written);
    static void ShowStatus(const char* text, void* clientData);

    SendIconHostC* window;
    std::unique_ptr<SendPartC> part;
    int number;
};

#endif
