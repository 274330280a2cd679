/*
 * Picks the Fcc folder name for a copy setting: the fixed folder as given, names built from the
 * parsed To addresses, or one built from the local date, with empty text when none results.
 */
#include "compose/FccName.h"

#include "content/AddressC.h"
#include "mailstore/ShellExpand.h"

namespace {

StringC AddressFolders(bool byUser, const CharSpanC& directory, const CharSpanC& toText)
{
    StringC name;
    CharSpanC to = toText;
    to.Trim();
    if (!to.length)
        return name;
    AddressC list(to);
    for (const AddressC* a = &list; a; a = a->next) {
        CharSpanC part = byUser ? a->mailbox : a->address;
        // Skipped before the separator is added, so a passed-over address leaves no stray ", ".
        if (!part.length || part.Find('/') || part.StartsWith('.'))
            continue;
        if (name.length)
            name += ", ";
        name += directory;
        if (!(directory.length == 1 && directory.data[0] == '+'))
            name += "/";
        name += SafeFolderNamePart(part);
    }
    return name;
}

StringC DatedFolder(FccType type, const CharSpanC& directory, std::time_t now)
{
    // %W counts from the year's first Monday; earlier days fall in week 00.
    const char* format = type == FccType::Year    ? "year.%Y"
                         : type == FccType::Month ? "month.%Y.%m"
                         : type == FccType::Week  ? "week.%Y.%W"
                                                  : "day.%Y.%m.%d";
    std::tm local;
    char text[17];
    StringC name;
    // "day.2024.01.31" takes 15 bytes with its NUL; text that does not fit makes strftime return
    // 0, and the name stays empty.
    if (!localtime_r(&now, &local) || std::strftime(text, sizeof text, format, &local) == 0)
        return name;
    name = directory;
    name += "/";
    name += text;
    return name;
}

}  // namespace

StringC FccName(FccType type, const CharSpanC& folder, const CharSpanC& directory,
                const CharSpanC& toText, std::time_t now)
{
    switch (type) {
    case FccType::None:
        return StringC();
    case FccType::Folder:
        return StringC(folder);
    case FccType::User:
        return AddressFolders(true, directory, toText);
    case FccType::Address:
        return AddressFolders(false, directory, toText);
    default:
        return DatedFolder(type, directory, now);
    }
}
