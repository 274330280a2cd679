// The single-file folder itself: opening it, the counted stream on its
// file, the reads of its bytes and the in-box lock.  Scanning, the new-mail
// check, the check against another program's rewrite, appending and saving
// each have a file of their own (FileFolderScan.cpp and so on).
#include "mailstore/FileFolderC.h"

#include "foundation/CountedStream.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/MimeLineReaderC.h"
#include "foundation/Trace.h"
#include "mailstore/FolderPaths.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

StringC FileFolderC::Number(long long n)
{
    return StringC(std::to_string(n).c_str());
}

FileFolderC::FileFolderC(const char* folderName, int folderType, bool create)
    : FolderC(folderName, folderType, create), inboxLock(name)
{
    // A new account has no spool file until its first mail: the in-box is
    // empty until then, and the new-mail check watches for the file.
    struct stat status;
    if (inBox && !create && stat(name.data, &status) != 0 && errno == ENOENT) {
        writable = true;
        opened = true;
        return;
    }
    if (!StatStorage(status, create, "folder", MakeFile))
        return;
    readState.Seen(status);
    if (!S_ISREG(status.st_mode)) {
        if (name.Compare(StringC("/dev/null")) != 0) {
            StringC text = name + " is not a folder.";
            ReportMessage(text.data, ERROR_MESSAGE);
            return;
        }
        // An empty folder that nothing may replace, and with no index
        // file beside the device.
        regularFile = false;
        writable = false;
        index.SetFile("");
        opened = true;
        return;
    }
    if (access(name.data, R_OK) != 0) {
        StringC text = "Folder \"" + name + "\" cannot be read.\n" + SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
        return;
    }
    writable = access(name.data, W_OK) == 0;
    if (!writable) {
        StringC text = "Folder \"" + name + "\" is not writable and will be opened read-only";
        ReportMessage(text.data, WARNING_MESSAGE);
    } else if (Lock(true)) {
        Lock(false);
    } else {
        StringC text = "Folder \"" + name + "\" cannot be locked and will be opened read-only.\n" +
                       LockErrorText(errno);
        ReportMessage(text.data, WARNING_MESSAGE);
        writable = false;
    }
    MendFromLeftoverCopies();
    opened = true;
}

void FileFolderC::CheckFirstLine(bool (*fits)(const MimeLineReaderC& in), const char* refusal)
{
    if (!opened || readState.SeenStatus().st_size <= 0 || !OpenFile())
        return;
    MimeLineReaderC in(Stream());
    bool fitting = in.Next() > 0 && fits(in);
    CloseFile();
    if (!fitting) {
        StringC text = name + refusal;
        ReportMessage(text.data, ERROR_MESSAGE);
        opened = false;
    }
}

FileFolderC::~FileFolderC()
{
    CloseFile(true);
    if (removeStorage && name.length > 0)
        unlink(name.data);
}

// ---- The folder stream.

bool FileFolderC::OpenFile()
{
    ++fileOpenCount;
    if (folderStream)
        return true;
    Trace(2, "Opening folder file %s", name.data);
    // Never creating or truncating: a file that vanished is noticed by the
    // next new-mail check, which makes it again.  Only "/dev/null" may be a
    // device; anything else put in the file's place is refused unread.
    int flags = writable ? O_RDWR : O_RDONLY;
    int fd = regularFile ? OpenRegularFile(name.data, flags) : open(name.data, flags | O_CLOEXEC);
    folderStream = fd >= 0 ? fdopen(fd, writable ? "r+" : "r") : nullptr;
    // A scan goes through the file front to back, moving back a little for
    // each message's header block and body: a buffer that holds several
    // messages serves those moves without reading the file again.  It is
    // made once per folder and never cleared: a sort that reads one header
    // block of each message opens the stream once per message.
    if (folderStream) {
        if (!streamBuffer)
            streamBuffer.reset(new char[streamBufferSize]);
        setvbuf(folderStream, streamBuffer.get(), _IOFBF, streamBufferSize);
    }
    if (!folderStream) {
        int error = errno;
        if (fd >= 0)
            close(fd);
        StringC text = "Could not open file: " + name + "\n" + SystemErrorText(error);
        ReportMessage(text.data, ERROR_MESSAGE);
        fileOpenCount = 0;
        return false;
    }
    return true;
}

void FileFolderC::CloseFile(bool force)
{
    CloseCounted(folderStream, fileOpenCount, force, "Closing folder file ", name);
}

// A failed open was shown already; the count still pairs with the close.
void FileFolderC::KeepStorageOpen(bool keep)
{
    if (keep)
        OpenFile();
    else
        CloseFile();
}

// ---- Locking.

bool FileFolderC::Lock(bool lock)
{
    if (!inBox || !writable)
        return true;
    return inboxLock.Lock(lock);
}

bool FileFolderC::CreateLockFile(const StringC& lockFile)
{
    return inboxLock.CreateLockFile(lockFile);
}

const char* FileFolderC::FileBytes(long from, long length, std::string& own)
{
    if (!folderStream || length < 0)
        return nullptr;
    int fd = fileno(folderStream);
    if (readPass)
        return recordBytes.At(fd, from, length);
    own.resize(static_cast<size_t>(length));
    return pread(fd, &own[0], own.size(), from) == length ? own.data() : nullptr;
}

FileFolderC::ReadPassC::ReadPassC(FileFolderC& folder) : folder(folder)
{
    folder.recordBytes.Forget();
    folder.readPass = true;
}

FileFolderC::ReadPassC::~ReadPassC()
{
    folder.readPass = false;
    folder.recordBytes.Forget();
}

// A check alone reads only the bytes it compares; a save's, between the
