// A whole file as one span of bytes: memory-mapped, or read into a buffer
// when memory mapping is switched off ("memoryMappingOk" False, or the
// option "noMemMap").  The switch is read at every call.
//
// The mapping is private: changes to the view reach the file only when a
// read-and-write record is released with finish, which writes the view back
// by name.  Errors are shown through ReportMessage as error messages.
#ifndef QRV_FOUNDATION_MAPPEDFILEC_H
#define QRV_FOUNDATION_MAPPEDFILEC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

enum MapModeT { MAP_READ_ONLY = 0, MAP_WRITE_ONLY = 1, MAP_READ_WRITE = 2 };

class MappedFileC {
public:
    StringC name;
    int mode = MAP_READ_ONLY;   // the open flags of the system
    int descriptor = -1;        // -1 once mapped: the file is closed at once
    StringC* buffer = nullptr;  // the file's bytes when copied; owned
    CharSpanC data;

    MappedFileC() = default;
    MappedFileC(const MappedFileC&) = delete;
    MappedFileC& operator=(const MappedFileC&) = delete;
    ~MappedFileC() { delete buffer; }
};

// Maps the whole file into record (a new record when null) and returns it.
// A read-and-write request on a file that cannot be opened for writing
// falls back to read only (the record's mode then says so).  Null when the
// file does not exist (nothing shown) or on any other failure (shown).
// Files too large for a 32-bit length are refused with a message.
MappedFileC* MapFile(const char* name, int mode = MAP_READ_ONLY, MappedFileC* record = nullptr);

// Releases the view.  With finish, a read-and-write record is written back
// to its file and the record is deleted; without it the record stays for
// RemapFile or a later MapFile into it, and nothing is written.  Returns
// true when nothing failed; a failed write-back is shown and leaves the
// record undeleted.  A null record gives false.
bool UnmapFile(MappedFileC* record, bool finish = true);

// Releases the view and maps the same file into the same record with the
// record's mode; true when the new mapping succeeded.
bool RemapFile(MappedFileC* record);

#endif
