// The mailcap files of the search path (RFC 1524): reading them, finding
// the entry for a body part or a content type, and expanding an entry's
// command into a shell command line.
//
// The search path is MAILCAPS when set, else
// "$HOME/.mailcap:/etc/mailcap:/usr/etc/mailcap:/usr/local/etc/mailcap";
// it splits at ":" (a backslash before a ":" keeps it in the name).  Files
// that are missing or unreadable are skipped without a message.  The last
// three are the system-wide files (SystemMailcapsC), wherever a path names
// them: the user's own files are ~/.mailcap and whatever else MAILCAPS
// names.
#ifndef QRV_CONTENT_MAILCAP_H
#define QRV_CONTENT_MAILCAP_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

class MailcapC;
class MailcapFileC;
class MimeParamC;
class MsgPartC;

// Drops every entry held and reads the search path.  0 when at least one
// file was read, otherwise the system error number of the last failure
// (ENOENT for an empty path).
int InitMailcap();

// Reads the search path anew, every file in order, and installs the files
// as the table body parts ask about their types (PartHandlersC).
void ReadMailcaps();

// Reads one file and appends it to the files held; a file that cannot be
// read adds nothing.  The system error number of the failure, or 0.
int ReadMailcapFile(const StringC& name);

// Reads the search path again when a file on it changed, appeared or went
// away since the last reading.  Changes are noticed by the file's
// identity, size and modification time to the nanosecond, so a file
// rewritten within the second of the last reading is noticed too.
void UpdateMailcap();

// The files held, in search-path order.
MailcapFileC* MailcapFiles();

// Which entries a lookup may return: any entry, or only one a window can
// serve by itself, which skips entries that need a terminal or whose
// output is meant for a pager (needsterminal, copiousoutput), so that the
// next entry for the type counts; or only such an entry from a file of the
// user's own, passing over the system-wide files.
enum class MailcapUse { Any, Window, UsersWindow };

// The entry for a content type: after UpdateMailcap, the first entry, files
// in path order and entries in their sorted order, whose type and subtype
// match (ASCII case ignored, "*" matching any), that the use allows and
// whose test passes; after the files, the program's own entry for
// message/external-body (the helper qrvfetch).  part, when given, serves the test command.  Null when
// no entry fits.  Entries belong to the files and must not be kept across
// a re-reading.
MailcapC* FindMailcapType(const StringC& type, const StringC& subtype, MsgPartC* part,
                          MailcapUse use = MailcapUse::Any);

// The entry for the part's type and subtype, or null.
MailcapC* FindMailcapEntry(MsgPartC* part, MailcapUse use = MailcapUse::Any);

// The command to start for an entry's expanded view command: for an entry
// that needs a terminal, "xtermexec" with the title and "/bin/sh -c" and the
// command, each quoted as one word; otherwise the command itself.  The
// title's control characters become blanks.  Empty when the command is
// empty or cannot be quoted (a NUL or line end).
StringC TerminalViewCommand(const MailcapC& entry, const CharSpanC& title, const StringC& command);

// Whether the entry's test command passes: no test passes; otherwise the
// expanded test runs through the user's shell and passes with status 0.
bool MailcapTest(MailcapC* entry, MsgPartC* part);

// The shell command for a mailcap command and a file.  "%%" becomes "%";
// "%s" the file name, "%e" the encoding name, "%t" the type text (each
// left as written when its value is empty); "%{name}" the parameter of
// that name (case ignored), else "ruser" the remote user and "rpwd" the
// remote password when given, else nothing.  Without a "%s" replaced and
// with a file, the result is "cat ", the file, " | " and the command.
//
// Values taken from a message (parameters, the encoding name and the type
// text) are first reduced to letters, digits and "+,-./:=@_", every other
// byte becoming "_", since an entry may hand them to an inner shell no
// quoting here can see.  Every value is then quoted for the quoting state
// where it lands in the command (outside quotes, inside the command's
// single or inside its double quotes), so it stays one word of exactly its
// bytes and cannot end the command's quotes; where a shell reads the text
// again (a command substitution, a parameter expansion, the command string
// of "sh -c" or what follows "eval") it goes in bare and must consist of
// those characters.  file, the remote user and the password keep their
// bytes: file must be a file this program made or one the user chose,
// never a name taken from a message.  The result is empty, after an error
// report, when such a value holds NUL, CR or LF, when one lands where a
// shell reads it again and holds other characters, or when a value would
// follow a backslash or a "$" of the command.  secret, when given, is set
// when the password was inserted: such a command must not be traced.
StringC ExpandMailcapCommand(const CharSpanC& command, const CharSpanC& file,
                             const CharSpanC& encoding, const CharSpanC& typeText,
                             const MimeParamC* params, const CharSpanC& remoteUser,
                             const CharSpanC& remotePassword, bool* secret = nullptr);
// The same with only a file and a type text.
StringC ExpandMailcapCommand(const CharSpanC& command, const CharSpanC& file,
                             const CharSpanC& typeText);
// The same with the part's values: its encoding name, type text,
// parameters (type, external-body and disposition) and remote user and
// password.
StringC ExpandPartCommand(const CharSpanC& command, MsgPartC* part, const CharSpanC& file,
                          bool* secret = nullptr);

#endif
