// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/AlertCommand.h"

#include "foundation/ShellQuote.h"
#include "foundation/TempFile.h"

#include <cerrno>
#include <unistd.h>

// Makes the file of a placeholder once and writes its part of the message.
static bool MakeAlertFile(MsgC* message, char kind, StringC& name, StringC& error)
{
    // A name already set means an earlier occurrence of the placeholder made the file, so "%m %m"
    // writes the message once and names one file twice.
    if (name.length > 0)
        return true;
    // The descriptor is closed at once because the append calls below work from the name.
    int fd = MakeTempFile(name, "alrt.");
    if (fd < 0) {
        error = StringC("Could not create a temporary file: ") + SystemErrorText(errno);
        return false;
    }
    close(fd);
    bool ok = false;
    if (kind == 'm')
        ok = message->AppendToFile(name.data, true, true, false, false, false);
    else if (kind == 'h')
        ok = message->AppendHeadersToFile(name.data, true, false);
    else
        ok = message->AppendBodyToFile(name.data, false, false);
    // The name stays in the record after a failed write, so that RemoveAlertFiles can still unlink
    // the file.
    if (!ok)
        error = StringC("Could not write the temporary file ") + name;
    return ok;
}

// The file's name as the shell that reads the command will take it.
static bool PutName(const StringC& name, const ShellScanC& scan, StringC& out, StringC& error)
{
    if (IsShellSafe(name)) {
        out += name;
        return true;
    }
    // How a name must be quoted depends on where it lands, so the scan's state after the text put
    // out so far decides it.
    if (!scan.Opaque() && !scan.Escaped() && ShellQuote(name, out, scan.State()))
        return true;
    error = StringC("The temporary file name cannot be put into the command: ") + name;
    return false;
}

static StringC& FileFor(AlertRecordC& record, char kind)
{
    if (kind == 'm')
        return record.messageFile;
    if (kind == 'h')
        return record.headerFile;
    return record.bodyFile;
}

bool BuildAlertCommand(MsgC* message, const StringC& text, AlertRecordC& record, StringC& error)
{
    StringC out;
    ShellScanC scan;
    for (unsigned i = 0; i < text.length; i++) {
        char c = text.data[i];
        // At the last character next is '\0', so a lone "%" ending the text is copied as it
        // stands.
        char next = i + 1 < text.length ? text.data[i + 1] : '\0';
        if (c == '%' && next == '%') {
            out += '%';
            scan.Feed('%');
            // Skipping the second "%" makes "%%m" come out as a literal "%m".
            i++;
            continue;
        }
        if (c == '%' && (next == 'm' || next == 'h' || next == 'b')) {
            StringC& name = FileFor(record, next);
            unsigned before = out.length;
            if (!MakeAlertFile(message, next, name, error) || !PutName(name, scan, out, error)) {
                RemoveAlertFiles(record);
                return false;
            }
            // The scan must see the name with its quoting too, or its state at the next
            // placeholder would not match the command built.
            for (unsigned k = before; k < out.length; k++)
                scan.Feed(out.data[k]);
            i++;
            continue;
        }
        out += c;
        scan.Feed(c);
    }
    record.command = out;
    return true;
}

void RemoveAlertFiles(AlertRecordC& record)
{
    // Clearing each name makes a second call harmless and lets a later build make new files.
    for (StringC* name : {&record.messageFile, &record.headerFile, &record.bodyFile}) {
        if (name->length > 0)
            unlink(name->data);
        *name = "";
    }
}
