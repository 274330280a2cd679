// The allocator's new-handler: tells the user that memory ran out and ends
// the process with status 1.  A reserve block, freed first, gives the
// message dialog room to be made; should the dialog run out all the same,
// the handler is entered again and then only writes to the error stream.
#ifndef QRV_APP_OUTOFMEMORY_H
#define QRV_APP_OUTOFMEMORY_H

// Sets aside the reserve and installs the handler.
void InstallOutOfMemoryHandler();
// The handler itself; never returns.
[[noreturn]] void OutOfMemory();

#endif
