/*
 * Keeps the signature settings and fetches the text of a signature. Each of the four file names is
 * held raw, for the resources, and expanded, for use; the constructor and the setters keep the
 * pairs in step. ReadSigFile decides between the inline text, a plain file and a program: an
 * executable file that passes the ownership and permission checks is run through the shell with
 * its output caught in a temporary file. Failures to run or read are reported to the user and give
 * an empty signature.
 */
#include "prefs/SigPrefC.h"

#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ShellQuote.h"
#include "foundation/TempFile.h"
#include "proc/SafeSystem.h"
#include "mailstore/AppResources.h"
#include "mailstore/ShellExpand.h"
#include "mailstore/StoreSettingsC.h"
#include "prefs/PrefDialogHostC.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// By SignatureTypeT: the word written; any case of it is read.
static const char* const typeWords[] = {"Plain", "Enriched", "Enriched_If_Mime"};

// Whole words are compared, so a misspelt or unknown one counts as plain.
static int SignatureTypeOf(const StringC& word)
{
    if (word.Equals(CharSpanC("enriched"), 0, false))
        return SIG_ENRICHED;
    if (word.Equals(CharSpanC("enriched_if_mime"), 0, false))
        return SIG_ENRICHED_IF_MIME;
    return SIG_PLAIN;
}

// All words kept: a name may hold blanks.
static StringC Expanded(const StringC& raw)
{
    StringC name(raw);
    ShellExpand(name, false);
    return name;
}

SigPrefC::SigPrefC()
{
    StringC home = StoreSettings().HomeDirectory();
    // One default serves all four names: a home of "/home/u" gives "/home/u/.signature", and an
    // empty home gives "./.signature" in the current directory.
    StringC standard = (home.length > 0 ? home : StringC(".")) + "/.signature";
    signatureFile = GetAppStringResource("signatureFile", standard.data);
    enrichedSignatureFile = GetAppStringResource("enrichedSignatureFile", standard.data);
    internalSignatureFile = GetAppStringResource("internalSignatureFile", standard.data);
    internalEnrichedSignatureFile = GetAppStringResource("internalEnrichedSignatureFile",
                                                         standard.data);
    appendSignature = GetAppBooleanResource("appendSignature", false);
    addSignaturePrefix = GetAppBooleanResource("addSignaturePrefix", false);
    signatureType = SignatureTypeOf(GetAppStringResource("signatureType", "plain"));
    signature = GetAppStringResource("signature", "");
    // The expansions are derived here once; later changes go through the setters, which redo them.
    expandedSignatureFile = Expanded(signatureFile);
    expandedEnrichedSignatureFile = Expanded(enrichedSignatureFile);
    expandedInternalSignatureFile = Expanded(internalSignatureFile);
    expandedInternalEnrichedSignatureFile = Expanded(internalEnrichedSignatureFile);
}

void SigPrefC::Edit(Widget parent)
{
    EditPrefDialog(PrefDialog::Signature, parent);
}

// Shared by the four setters. An equal text returns early, so the expansion is only redone when
// the raw name changes.
static void SetName(StringC& raw, StringC& expanded, const StringC& text)
{
    if (text.Compare(raw) == 0)
        return;
    raw = text;
    expanded = Expanded(text);
}

void SigPrefC::SetSignatureFile(const StringC& text)
{
    SetName(signatureFile, expandedSignatureFile, text);
}

void SigPrefC::SetEnrichedSignatureFile(const StringC& text)
{
    SetName(enrichedSignatureFile, expandedEnrichedSignatureFile, text);
}

void SigPrefC::SetInternalSignatureFile(const StringC& text)
{
    SetName(internalSignatureFile, expandedInternalSignatureFile, text);
}

void SigPrefC::SetInternalEnrichedSignatureFile(const StringC& text)
{
    SetName(internalEnrichedSignatureFile, expandedInternalEnrichedSignatureFile, text);
}

// ---- Reading a signature.

// text, the name in double quotes, then tail.
static void ReportSig(const char* text, const StringC& name, const StringC& tail, int type)
{
    StringC message(text);
    message += "\"";
    message += name;
    message += "\"";
    message += tail;
    ReportMessage(message.data, type);
}

static StringC ErrorTail(int error)
{
    return "\n" + SystemErrorText(error);
}

// The reason an executable file is not run, or empty when it is safe.
static StringC UnsafeReason(const struct stat& status)
{
    // The first check that fails gives the reason: mode 0777 is reported as world writable, 0775
    // as group writable, and 0755 passes when the user owns the file. ReadSigFile runs the file
    // only on an empty answer.
    if (status.st_uid != getuid())
        return "\nis executable but is not owned by you.";
    if (status.st_mode & S_IWOTH)
        return "\nis executable but is world writable.";
    if (status.st_mode & S_IWGRP)
        return "\nis executable but is group writable.";
    return StringC("");
}

// A relative name is run as a file, never searched for on the PATH.
static StringC CommandFor(const StringC& name, const StringC& outputPath)
{
    // A shell searches the PATH only for command words without a slash, so "sig" becomes "./sig".
    StringC program = name.Find('/') ? name : StringC("./") + name;
    StringC quotedProgram = ShellQuoted(program);
    StringC quotedOutput = ShellQuoted(outputPath);
    // Without both quoted names there is no usable command; the empty string tells RunSigProgram
    // not to start a shell.
    if (quotedProgram.length == 0 || quotedOutput.length == 0)
        return StringC("");
    return quotedProgram + " > " + quotedOutput;
}

static StringC RunSigProgram(const StringC& name)
{
    StringC outputPath;
    int fd = MakeTempFile(outputPath, "sig.");
    if (fd < 0) {
        StringC message("I could not create a temp file to capture your signature output.\n");
        message += SystemErrorText(errno);
        ReportMessage(message.data, ERROR_MESSAGE);
        return StringC("");
    }
    // Only the name is needed from here on, since the shell opens the file itself for the
    // redirection.
    close(fd);
    StringC command = CommandFor(name, outputPath);
    // EINVAL stands in for an exit status when no command could be built, so that case takes the
    // failure branch below.
    int status = command.length > 0 ? SafeSystem(command.data, nullptr) : EINVAL;
    StringC output;
    // Read before the status is checked, because a failing program's output may explain the
    // failure and goes into the report.
    bool read = ReadRegularFile(outputPath.data, output, SigPrefC::maxSignatureBytes);
    // Saved at once, since unlink may overwrite errno before the read error is reported.
    int readError = errno;
    unlink(outputPath.data);
    if (status != 0) {
        StringC tail("\n");
        // The most telling detail is chosen: what the program printed, else that no command could
        // be built, else the exit status.
        if (read && output.length > 0)
            tail += output;
        else if (command.length == 0)
            tail += SystemErrorText(EINVAL);
        else
            tail += StringC("It ended with exit status ") + status + ".";
        ReportSig("I could not execute your signature file: ", name, tail, ERROR_MESSAGE);
        return StringC("");
    }
    if (!read) {
        ReportSig("I could not read the output from your signature file: ", name,
                  ErrorTail(readError), WARNING_MESSAGE);
        return StringC("");
    }
    return output;
}

StringC SigPrefC::ReadSigFile(const StringC& name) const
{
    struct stat status;
    // A missing name or file is not an error: the inline signature text is used without a report.
    // From here on the file exists, and a failure gives an empty signature, not the inline one.
    if (name.length == 0 || stat(name.data, &status) != 0)
        return signature;
    // stat follows symbolic links, so a link to a regular file passes, while a directory, device
    // or pipe is refused before any attempt to read it.
    if (!S_ISREG(status.st_mode)) {
        ReportSig("I could not read your signature file: ", name, "\nIt is not a regular file.",
                  WARNING_MESSAGE);
        return StringC("");
    }
    // Only the owner's execute bit counts: a file of mode 0744 is treated as a program, one of
    // mode 0654 is read as text.
    if (status.st_mode & S_IXUSR) {
        StringC reason = UnsafeReason(status);
        if (reason.length == 0)
            return RunSigProgram(name);
        // A refused program is not read as text either, so its source never ends up in a message
        // as the signature.
        reason += "\nFor security reasons it will not be executed.";
        ReportSig("Your signature file: ", name, reason, ERROR_MESSAGE);
        return StringC("");
    }
    StringC text;
    if (ReadRegularFile(name.data, text, maxSignatureBytes))
        return text;
    ReportSig("I could not read your signature file: ", name, ErrorTail(errno), WARNING_MESSAGE);
    return StringC("");
}

// ---- Writing back.

void SigPrefC::PutValues()
{
    PutBool("appendSignature", appendSignature);
    PutBool("addSignaturePrefix", addSignaturePrefix);
    // signatureType is checked before it indexes typeWords; a value outside the table is written
    // as "Plain".
    bool known = signatureType >= SIG_PLAIN && signatureType <= SIG_ENRICHED_IF_MIME;
    PutString("signatureType", typeWords[known ? signatureType : SIG_PLAIN]);
    PutString("signatureFile", signatureFile);
    PutString("enrichedSignatureFile", enrichedSignatureFile);
    PutString("internalSignatureFile", internalSignatureFile);
    PutString("internalEnrichedSignatureFile", internalEnrichedSignatureFile);
    if (signature.length > 0)
        PutString("signature", signature);
}

bool SigPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool SigPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}
