/*
 * Holds what must wait for a delivery's outcome. A run joins its window's list when built, takes
 * its data through KeepCopies and MarkWhenSent, and acts on it in Delivered or drops it in
 * NotDelivered. Both outcomes remove the copy body file before they report. After LeaveWindow a
 * run can still write copies and set status bits, but it reports nothing.
 */
#include "windows/SendRunC.h"

#include "compose/RecipientsC.h"
#include "compose/SendHostC.h"

#include <algorithm>
#include <unistd.h>

SendRunC::SendRunC(std::vector<SendRunC*>& windowRuns, SendHostC& windowHost, EndFn end)
    : runs(&windowRuns), host(&windowHost), ended(std::move(end))
{
    runs->push_back(this);
}

SendRunC::~SendRunC()
{
    RemoveCopyBody();
    LeaveWindow();
}

void SendRunC::LeaveWindow()
{
    // Null after the first call, so the destructor may call this again once the window has gone.
    if (runs)
        runs->erase(std::remove(runs->begin(), runs->end(), this), runs->end());
    runs = nullptr;
    host = nullptr;
    ended = nullptr;
}

void SendRunC::KeepCopies(const StringListC& headers, const StringC& body,
                          const StringListC& folders)
{
    copyHeaders = headers;
    copyBody = body;
    copyFolders = folders;
}

void SendRunC::MarkWhenSent(const MsgListC& list, uint32_t bit)
{
    messages = list;
    statusBit = bit;
}

void SendRunC::RemoveCopyBody()
{
    if (copyBody.length)
        unlink(copyBody.data);
    // With the name emptied, the destructor's later call unlinks nothing.
    copyBody = "";
}

void SendRunC::AddCopies(StringC& trouble)
{
    SendHostC detached;
    for (unsigned i = 0; copyBody.length && i < copyFolders.count; ++i) {
        StringC why;
        const StringC& folder = *copyFolders[i];
        if (WriteFcc(copyHeaders, copyBody.data, folder, host ? *host : detached, why))
            continue;
        // With two failed folders the second clause starts with "; ", so both end up in one line
        // of text.
        trouble += trouble.length ? "; the copy for " : "the copy for ";
        trouble += folder + " could not be written: " + why;
    }
    RemoveCopyBody();
}

void SendRunC::Delivered()
{
    StringC trouble;
    AddCopies(trouble);
    if (statusBit)
        for (unsigned i = 0; i < messages.Size(); ++i)
            messages[i]->SetStatus(statusBit);
    if (ended)
        ended(true, trouble, EndedLater());
}

void SendRunC::NotDelivered()
{
    RemoveCopyBody();
    if (ended)
        ended(false, StringC(), EndedLater());
}
