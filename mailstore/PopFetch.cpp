#include "mailstore/PopFetch.h"

#include "foundation/MessageReporterC.h"
#include "foundation/ShellQuote.h"
#include "mailstore/LoginCache.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"
#include "proc/ExecuteCommand.h"

// The command with every "%user" and "%pass" replaced and the server
// appended after a blank, built in one buffer and in one pass, so that no
// copy of the password is left in freed memory and an inserted value is
// never searched again.
static StringC PopCommand(const StringC& command, const StringC& user, const StringC& password,
                          const StringC& server)
{
    StringC out;
    out.Reserve(command.length + 4 * (user.length + password.length) + server.length + 64, false);
    for (unsigned i = 0; i < command.length;) {
        CharSpanC rest = command.Span(i, command.length - i);
        if (rest.StartsWith("%user", 5, 0, true)) {
            out += user;
            i += 5;
        } else if (rest.StartsWith("%pass", 5, 0, true)) {
            out += password;
            i += 5;
        } else {
            out += command.data[i++];
        }
    }
    out += " ";
    out += server;
    return out;
}

// Its text holds the password once the login is in: it is never traced or
// shown, and wiped after use.
void FetchPopMail()
{
    StringC command = StoreSettings().PopClientCommand();
    StringC server = StoreSettings().PopServer();
    StringC quotedServer, quotedUser, quotedPassword;
    if (!ShellQuote(server, quotedServer)) {
        ReportMessage("The POP server name holds a line break and cannot be used.", ERROR_MESSAGE);
        return;
    }
    if (command.Find("%user") || command.Find("%pass")) {
        StringC user, password;
        if (!GetLogin(server, user, password))
            return;
        bool quoted = ShellQuote(user, quotedUser) && ShellQuote(password, quotedPassword);
        ClearSecret(password);
        if (!quoted) {
            ClearSecret(quotedPassword);
            ReportMessage("The POP user name or password holds a line break and cannot be used.",
                          ERROR_MESSAGE);
            return;
        }
    }
    StringC filled = PopCommand(command, quotedUser, quotedPassword, quotedServer);
    ClearSecret(quotedPassword);
    StringC status = "Checking for mail on POP server " + server + "...";
    StoreAppHost().Broadcast(status.data);
    ExecuteCommand(filled.data, true);
    StoreAppHost().Broadcast("");
    ClearSecret(filled);
}
