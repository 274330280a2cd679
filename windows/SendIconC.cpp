/*
 * Ties an icon in the body text to the MIME part it stands for. The public constructors delegate
 * to a private one that makes the base icon, the part record and the number; only then do they
 * fill the part and label the icon from it. Later changes go through the same record and refresh
 * the label on success. WritePart serves the outgoing message, TextForm the body's text form.
 */
#include "windows/SendIconC.h"

#include "content/MsgPartC.h"
#include "windows/SendIconHostC.h"

namespace {

// Numbers only grow, so no two icons alive share one.
int NextIconNumber()
{
    static int next = 0;
    return ++next;
}

}  // namespace

SendIconC::SendIconC(SendIconHostC* host, const StringC& iconName)
    : MimeIconC(iconName.data, host->BodyText()), window(host), part(new SendPartC),
      number(NextIconNumber())
{
    // Set in the shared constructor so that it is in place before any of the others fills the
    // part.
    part->SetStatusFn(ShowStatus, this);
}

SendIconC::SendIconC(SendIconHostC* host, const PartDescriptionC& description)
    : SendIconC(host, description.type)
{
    UpdateLabel(part->SetFromDescription(description));
}

SendIconC::SendIconC(SendIconHostC* host, const char* type, const char* dataFile,
                     const char* fileName)
    : SendIconC(host, StringC(type))
{
    UpdateLabel(part->SetFromFile(type, dataFile, fileName ? fileName : dataFile));
}

SendIconC::SendIconC(SendIconHostC* host, MsgC* message)
    : SendIconC(host, StringC("message/rfc822"))
{
    UpdateLabel(part->SetFromMessage(message));
}

// A null body part is allowed: the icon gets an empty type for its name, and no part or label is
// set.
SendIconC::SendIconC(SendIconHostC* host, MsgPartC* bodyPart)
    : SendIconC(host, bodyPart ? bodyPart->typeText : StringC())
{
    UpdateLabel(bodyPart && part->SetFromBodyPart(bodyPart));
}

// Calls the host, which must therefore outlive its icons.
SendIconC::~SendIconC()
{
    window->IconDeleted(this);
    part.reset();
}

bool SendIconC::SetFromDescription(const PartDescriptionC& description)
{
    bool written = part->SetFromDescription(description);
    UpdateLabel(written);
    return written;
}

bool SendIconC::SetPartFile(const char* fileName, bool deleteFile)
{
    bool taken = part->SetPartFile(fileName, deleteFile);
    UpdateLabel(taken);
    return taken;
}

bool SendIconC::WritePart(FILE* output, StringListC* headers) const
{
    return part->WritePart(output, headers);
}

void SendIconC::UpdateLabel(bool written)
{
    if (written)
        SetLabel(part->Label());
}

void SendIconC::TextForm(StringC& out)
{
    const StringC& format = window->GraphicPlaceholder();
    if (format.length)
        out += PlaceholderText(format, number);
    else
        part->PartSummary(out);
}

// An attachment whose plain form is its content (a text file) gives lines
// of their own; its summary line and the editor's place-holder do not ask.
bool SendIconC::TextFormBeginsLine()
{
    return !window->GraphicPlaceholder().length && part->CarriedByPlainText();
}

// Static because it is handed over as a plain function; the icon comes back as the client data
// given in the constructor.
void SendIconC::ShowStatus(const char* text, void* clientData)
{
    static_cast<SendIconC*>(clientData)->window->ShowStatus(text);
}
