// The description dialog filled from an existing attachment icon.
// Before X's headers, whose None would stand for the message layer's.
#include "content/MimeParamC.h"
#include "content/MsgPartC.h"

#include "windows/IncludeWinC.h"

#include "content/MimeCodes.h"
#include "shell/XtText.h"
#include "windows/SendIconC.h"

#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

namespace {

// A null value, which is how an absent parameter arrives here, is replaced by empty text, so the
// call clears whatever the field showed for an earlier part.
void Put(Widget w, const CharSpanC* value)
{
    StringC text(value ? *value : CharSpanC(""));
    // The dialog mixes single-line text fields and text widgets; each kind gets its own setter, so
    // callers need not know which they hold.
    if (XmIsTextField(w))
        XmTextFieldSetString(w, text.data ? text.data : XtText(""));
    else
        XmTextSetString(w, text.data ? text.data : XtText(""));
}

void Put(Widget w, const StringC& text)
{
    CharSpanC span(text);
    Put(w, &span);
}

void Set(Widget toggle)
{
    // The second True asks Motif to run the toggle's value-changed callbacks, just as a click by
    // the user would.
    XmToggleButtonSetState(toggle, True, True);
}

bool Is(const CharSpanC* value, const char* word)
{
    // An absent parameter matches no word, so callers can pass the result of ParamValue without
    // testing it for null.
    return value && value->Equals(word, static_cast<unsigned>(strlen(word)), 0, false);
}

// The Content-Type parameters the dialog has no field of its own for.
StringC OtherParams(MimeParamC* list)
{
    StringC text;
    for (MimeParamC* p = list; p; p = p->next) {
        if (Is(&p->key, "charset") || Is(&p->key, "name") || Is(&p->key, "type") ||
            Is(&p->key, "padding") || !p->text.data || p->derived)
            continue;
        // The separator goes in only once something has been kept: texts A and B give "A; B", and
        // skipped parameters leave no stray "; " behind.
        if (text.length)
            text += "; ";
        text += p->text;
    }
    return text;
}

}  // namespace

// Shows the dialog for the icon's part, then sets the choices and the fields from it, and calls
// UpdateRows once they are in place. A null icon, or one without a part, returns before anything
// is changed or shown.
void IncludeWinC::Edit(SendIconC* icon)
{
    MsgPartC* part = icon ? icon->Part() : nullptr;
    if (!part)
        return;
    // The list is rebuilt with exactly one entry, an empty name if the part has no data file, so
    // index 0 is valid.
    files = StringListC();
    files.Append(part->dataFile.data ? part->dataFile : StringC(""));
    fileIndex = 0;
    XtUnmanageChild(skipPB);
    Show();
    SetType(part->typeText);
    StringC description;
    part->Description(description);
    Put(descTF, description);
    // The access type is used directly as the index, so the order here must match the ACCESS_
    // values, from ACCESS_INLINE at 0 to ACCESS_MAIL_SERVER at 5. The range test below keeps other
    // values from reading outside the array.
    Widget access[] = {includeAsFileTB, attachLocalTB, attachAnonTB,
                       attachFtpTB,     attachTftpTB,  attachMailTB};
    if (part->accessType >= ACCESS_INLINE && part->accessType <= ACCESS_MAIL_SERVER)
        Set(access[part->accessType]);
    switch (part->encoding) {
    case ENC_NONE:
        Set(encodeNoneTB);
        break;
    case ENC_8BIT:
        Set(encode8bitTB);
        break;
    case ENC_BASE64:
        Set(encode64TB);
        break;
    case ENC_BINHEX:
        Set(encodeBinHexTB);
        break;
    case ENC_QUOTED_PRINTABLE:
        Set(encodeQpTB);
        break;
    case ENC_UUENCODE:
        Set(encodeUuTB);
        break;
    // Any other encoding sets no toggle, so the choice stays as it was.
    default:
        break;
    }
    SetParamFields(part);
    UpdateRows();
}

void IncludeWinC::SetParamFields(MsgPartC* part)
{
    Put(charTF, part->ParamValue("charset"));
    // A part in the message names its file only through its own data file:
    // a received "name" parameter is the sender's word, not a file of ours.
    const CharSpanC* name = part->accessType == ACCESS_INLINE ? nullptr : part->ParamValue("name");
    StringC dataFile = part->dataFile.data ? part->dataFile : StringC("");
    // An external part without a name parameter falls back to its data file too.
    if (name)
        Put(nameTF, name);
    else
        Put(nameTF, dataFile);
    Put(outNameTF, part->ParamValue("filename"));
    Put(octTypeTF, part->ParamValue("type"));
    Put(octPadTF, part->ParamValue("padding"));
    StringC other = OtherParams(part->typeParams);
    Put(otherText, other);
    Put(hostTF, part->ParamValue("site"));
    Put(dirTF, part->ParamValue("directory"));
    SetModeToggle(part->ParamValue("mode"), part->accessType == ACCESS_TFTP);
    Put(serverTF, part->ParamValue("server"));
    Put(subjectTF, part->ParamValue("subject"));
    StringC body;
    // Only a mail-server part has its body fetched; for the rest, the empty string clears text
    // left from an earlier part.
    if (part->accessType == ACCESS_MAIL_SERVER)
        part->GetText(body, nullptr, PartPieces::Body);
    Put(bodyText, body);
    Put(expTF, part->ParamValue("expiration"));
    Put(sizeTF, part->ParamValue("size"));
    // Read-only is the fallback: a missing permission, or any word other than "read-write",
    // selects it.
    Set(Is(part->ParamValue("permission"), "read-write") ? permRwTB : permRoTB);
}

void IncludeWinC::SetModeToggle(const CharSpanC* mode, bool tftp)
{
    // TFTP and FTP have separate mode words and toggles, so the TFTP branch returns before the FTP
    // words are tried. A missing or unknown mode leaves the toggles unchanged in both cases.
    if (tftp) {
        if (Is(mode, "netascii"))
            Set(tftpModeNetAsciiTB);
        else if (Is(mode, "octet"))
            Set(tftpModeOctetTB);
        else if (Is(mode, "mail"))
            Set(tftpModeMailTB);
        return;
    }
    if (Is(mode, "ascii"))
        Set(ftpModeAsciiTB);
    else if (Is(mode, "ebcdic"))
        Set(ftpModeEbcdicTB);
    else if (Is(mode, "image"))
        Set(ftpModeImageTB);
}
