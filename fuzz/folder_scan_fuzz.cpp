// A folder file of arbitrary bytes, scanned as a Unix "From "-separated
// folder (first byte even) or as an MMDF folder (odd): every message's
// header block, body and parts are read and written.  With the first
// byte's second bit the folder is saved, and the saved file must scan into
// as many messages again.
#include "content/MsgPartC.h"
#include "foundation/FileUtils.h"
#include "fuzz/FuzzQuiet.h"
#include "mailstore/MmdfFolderC.h"
#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// One private directory for the whole run, removed at its end; each input
// replaces its files.
std::string dir;

void RemoveDirAtExit()
{
    RemoveDir(StringC(dir.c_str()));
}

const std::string& Dir()
{
    if (dir.empty()) {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzzfolder.XXXXXX";
        if (!mkdtemp(&pattern[0]))
            abort();
        dir = pattern;
        std::atexit(RemoveDirAtExit);
    }
    return dir;
}

std::unique_ptr<FolderC> Open(const std::string& path, bool mmdf)
{
    if (mmdf)
        return std::make_unique<MmdfFolderC>(path.c_str(), false);
    return std::make_unique<UnixFolderC>(path.c_str(), false);
}

void Walk(MsgC* msg, MsgPartC* part)
{
    StringC text;
    msg->GetPartText(part, text, true, true, true);
    for (MsgPartC* c = part->child; c; c = c->next)
        Walk(msg, c);
}

void ReadAll(FolderC& folder, FILE* out)
{
    for (unsigned i = 0; i < folder.MsgCount(); ++i) {
        MsgC* msg = folder.MsgAt(i);
        StringC header, body;
        msg->GetHeaderBlock(header);
        msg->GetBodyText(body);
        msg->Write(out, true, true, true, true, true);
        if (MsgPartC* root = msg->Body())
            Walk(msg, root);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    FuzzQuietC quiet;
    bool mmdf = bytes[0] & 1;
    bool save = bytes[0] & 2;
    std::string path = Dir() + "/box";
    unlink((Dir() + "/.box-idx").c_str());
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        abort();
    std::fwrite(bytes + 1, 1, size - 1, file);
    std::fclose(file);

    std::unique_ptr<FolderC> folder = Open(path, mmdf);
    if (!folder->opened || !folder->Scan())
        return 0;
    FILE* out = std::fopen("/dev/null", "w");
    ReadAll(*folder, out);
    std::fclose(out);
    if (save && folder->Save()) {
        unsigned count = folder->MsgCount();
        folder.reset();
        unlink((Dir() + "/.box-idx").c_str());
        std::unique_ptr<FolderC> again = Open(path, mmdf);
        if (!again->opened || !again->Scan() || again->MsgCount() != count)
            abort();
    }
    return 0;
}
