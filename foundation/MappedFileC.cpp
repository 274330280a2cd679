/*
 * Gives callers a file's whole contents as one span, either through a private memory mapping or
 * through a copy read into a buffer. MapFile picks the way by MemoryMappingOk, while UnmapFile
 * picks by whether the record owns a buffer. Changes made to the view reach the file only when
 * UnmapFile is called with finish on a MAP_READ_WRITE record, which then rewrites the file by
 * name. With finish the record is deleted, unless that write fails; without it the record stays,
 * ready for RemapFile to fill again.
 */
#include "foundation/MappedFileC.h"

#include "foundation/LengthLimit.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/Trace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The view of an empty file: mmap refuses a length of 0.
static const char emptyView[] = "";

static void ReportFailure(const char* action, const char* name, const char* tail, int err)
{
    StringC text(action);
    text += name;
    text += tail;
    text += SystemErrorText(err);
    ReportMessage(text.data, ERROR_MESSAGE);
}

static int OpenFlags(int mode)
{
    switch (mode) {
    case MAP_WRITE_ONLY:
        return O_WRONLY;
    case MAP_READ_WRITE:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

static int Protection(int mode)
{
    switch (mode) {
    case MAP_WRITE_ONLY:
        return PROT_WRITE;
    case MAP_READ_WRITE:
        return PROT_READ | PROT_WRITE;
    default:
        return PROT_READ;
    }
}

// Called only after the view exists, so a record passed in keeps its old fields when opening or
// reading fails. Null comes back only when a new record could not be allocated, and the caller
// must then release the view.
static MappedFileC* TakeRecord(MappedFileC* record, const char* failure, const char* name)
{
    if (record)
        return record;
    record = new (std::nothrow) MappedFileC;
    if (!record)
        ReportFailure(failure, name, "\n", ENOMEM);
    return record;
}

static MappedFileC* MemoryMapFile(const char* name, int mode, MappedFileC* record)
{
    Trace(2, "MapFile(%s)", name);
    int fd = open(name, OpenFlags(mode) | O_CLOEXEC);
    if (fd < 0 && mode == MAP_READ_WRITE) {
        fd = open(name, O_RDONLY | O_CLOEXEC);
        mode = MAP_READ_ONLY;
    }
    if (fd < 0) {
        // A missing file is not reported to the user; the null result is the only sign of it.
        if (errno != ENOENT)
            ReportFailure("Could not open file: ", name, " for mapping.\n", errno);
        return nullptr;
    }

    off_t size = lseek(fd, 0, SEEK_END);
    if (size < 0) {
        ReportFailure("Could not seek in file: ", name, " while mapping.\n", errno);
        close(fd);
        return nullptr;
    }
    // Checked before the casts to unsigned below, which would otherwise cut the length: a file of
    // 4294967295 bytes, one more than maxTextLength, is refused with EFBIG.
    if (static_cast<uint64_t>(size) > maxTextLength) {
        ReportFailure("Could not map file: ", name, "\n", EFBIG);
        close(fd);
        return nullptr;
    }

    const char* address = emptyView;
    if (size > 0) {
        // MAP_PRIVATE keeps changes in this process's own pages, which is why unmapping has to
        // write them back itself.
        void* mapped = mmap(nullptr, static_cast<size_t>(size), Protection(mode), MAP_PRIVATE, fd,
                            0);
        if (mapped == MAP_FAILED) {
            ReportFailure("Could not map file: ", name, "\n", errno);
            close(fd);
            return nullptr;
        }
        address = static_cast<const char*>(mapped);
    }
    // A mapping outlives its descriptor, so the file need not stay open and the record's
    // descriptor is -1.
    close(fd);
    Trace(2, "   memory address is %p", static_cast<const void*>(address));

    record = TakeRecord(record, "Could not create data structure while mapping file: ", name);
    // An empty file's view is the static emptyView, which was never mapped and must not be passed
    // to munmap.
    if (!record) {
        if (size > 0)
            munmap(const_cast<char*>(address), static_cast<size_t>(size));
        return nullptr;
    }
    record->name = name;
    record->mode = mode;
    record->descriptor = -1;
    record->data = CharSpanC(address, static_cast<unsigned>(size));
    Trace(2, "   data structure at %p", static_cast<const void*>(record));
    return record;
}

static MappedFileC* CopyFile(const char* name, int mode, MappedFileC* record)
{
    Trace(2, "Fake MapFile(%s)", name);
    StringC* buffer = new (std::nothrow) StringC;
    if (!buffer) {
        ReportFailure("Could not create buffer for mapping file: ", name, "\n", ENOMEM);
        return nullptr;
    }
    // Like the mapping, a read-and-write request on a file that cannot be
    // written falls back to read only, so that no write-back is tried.
    int fd = open(name, (mode == MAP_READ_WRITE ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0 && mode == MAP_READ_WRITE) {
        fd = open(name, O_RDONLY | O_CLOEXEC);
        mode = MAP_READ_ONLY;
    }
    FILE* fp = fd >= 0 ? fdopen(fd, "r") : nullptr;
    if (!fp) {
        // Saved at once, since close and delete may change errno before it is examined.
        int err = errno;
        // fdopen takes over the descriptor only when it succeeds; after that, fclose closes both.
        if (fd >= 0)
            close(fd);
        delete buffer;
        if (err != ENOENT)
            ReportFailure("Could not read file: ", name, "\n", err);
        return nullptr;
    }
    struct stat info;
    bool tooLarge = fstat(fileno(fp), &info) == 0 &&
                    static_cast<uint64_t>(info.st_size) > maxTextLength;
    // Cleared so that a failed read does not report an older error; when the read sets none, EIO
    // stands in. The value is taken before fclose can change it.
    errno = 0;
    bool read = !tooLarge && buffer->ReadFile(fp);
    int err = tooLarge ? EFBIG : (errno ? errno : EIO);
    std::fclose(fp);
    if (!read) {
        delete buffer;
        ReportFailure("Could not read file: ", name, "\n", err);
        return nullptr;
    }

    record = TakeRecord(record, "Could not create data structure for mapping file: ", name);
    if (!record) {
        delete buffer;
        return nullptr;
    }
    // A reused record may still own an earlier copy; deleting null does nothing.
    delete record->buffer;
    record->name = name;
    record->mode = mode;
    record->descriptor = -1;
    record->buffer = buffer;
    // The span points into the buffer, so the buffer must live, and keep its storage, as long as
    // the view is used.
    record->data = CharSpanC(buffer->data, buffer->length);
    Trace(2, "   data structure at %p", static_cast<const void*>(record));
    if (Debug2()) {
        std::printf("   %u byte buffer at %p\n", buffer->length, static_cast<void*>(buffer->data));
        std::fflush(stdout);
    }
    return record;
}

MappedFileC* MapFile(const char* name, int mode, MappedFileC* record)
{
    if (!name)
        return nullptr;
    return MemoryMappingOk() ? MemoryMapFile(name, mode, record) : CopyFile(name, mode, record);
}

static bool WriteBack(const MappedFileC* record, const CharSpanC& bytes)
{
    if (bytes.WriteFile(record->name.data))
        return true;
    // Both callers clear errno beforehand, so zero here means the write failed without giving a
    // cause.
    ReportFailure("Could not update file: ", record->name.data, " when unmapping.\n",
                  errno ? errno : EIO);
    return false;
}

static bool MemoryUnmapFile(MappedFileC* record, bool finish)
{
    Trace(2, "UnmapFile(%s)", record->name.data);
    errno = 0;
    bool writeBack = finish && record->mode == MAP_READ_WRITE;
    StringC copy;
    // Copied while the pages are still mapped: munmap discards the private changes, and rewriting
    // the file under a live mapping could alter pages that were never modified.
    if (writeBack)
        copy = record->data;
    if (record->data.length > 0) {
        Trace(2, "   unmapping address %p", static_cast<const void*>(record->data.data));
        munmap(const_cast<char*>(record->data.data), record->data.length);
    }
    record->data = CharSpanC();
    // Without finish the changes are dropped, and the record stays with an empty view.
    if (record->mode == MAP_READ_WRITE && !finish)
        return true;
    bool ok = true;
    if (writeBack) {
        Trace(2, "   updating file");
        ok = WriteBack(record, copy);
        if (!ok) {
            // Keep the changed bytes, so that a later UnmapFile can retry.
            record->buffer = new StringC(copy);
            // The buffer also sends the next UnmapFile to CopyUnmapFile, which writes these bytes
            // again and has no address to unmap.
            record->data = CharSpanC(record->buffer->data, record->buffer->length);
        }
    }
    if (finish && ok) {
        Trace(2, "   deleting data structure %p", static_cast<const void*>(record));
        delete record;
    }
    return ok;
}

static bool CopyUnmapFile(MappedFileC* record, bool finish)
{
    Trace(2, "Fake UnmapFile(%s)", record->name.data);
    bool ok = true;
    if (finish && record->mode == MAP_READ_WRITE) {
        Trace(2, "   updating file: %s", record->name.data);
        errno = 0;
        ok = WriteBack(record, record->data);
    }
    // Buffer and record are left whole after a failed write, so the caller still owns the record
    // and can call again.
    if (!ok)
        return false;
    if (Debug2() && record->buffer) {
        std::printf("   deleting %u byte buffer at %p\n", record->buffer->length,
                    static_cast<void*>(record->buffer->data));
        std::fflush(stdout);
    }
    delete record->buffer;
    record->buffer = nullptr;
    record->data = CharSpanC();
    if (finish) {
        Trace(2, "   deleting data structure");
        delete record;
    }
    return true;
}

bool UnmapFile(MappedFileC* record, bool finish)
{
    if (!record)
        return false;
    // A record is released the way it was made, whatever the switch says now.
    return record->buffer ? CopyUnmapFile(record, finish) : MemoryUnmapFile(record, finish);
}

bool RemapFile(MappedFileC* record)
{
    if (!record)
        return false;
    if (Debug2()) {
        std::printf("RemapFile(%p)\n   name is %s\n", static_cast<void*>(record),
                    record->name.data);
        std::fflush(stdout);
    }
    // MapFile assigns the name to this same record, so it is given a separate copy instead of the
    // record's own text.
    StringC name = record->name;
    if (!UnmapFile(record, false))
        return false;
    // Uses the mode stored in the record: once a read-and-write request has fallen back to read
    // only, remapping stays read only even if the file has become writable. On failure the record
    // still belongs to the caller, with an empty view.
    return MapFile(name.data, record->mode, record) != nullptr;
}
