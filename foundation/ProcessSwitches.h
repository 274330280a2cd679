// Process-wide switches that headless code consults as well as the
// application base: the debug level ("-D"), whether files may be
// memory-mapped ("memoryMappingOk", "noMemMap") and whether a SIGPIPE is
// expected because a socket is being read or written.
#ifndef QRV_FOUNDATION_PROCESSSWITCHES_H
#define QRV_FOUNDATION_PROCESSSWITCHES_H

int DebugLevel();
void SetDebugLevel(int level);
inline bool Debug1()
{
    return DebugLevel() >= 1;
}
inline bool Debug2()
{
    return DebugLevel() >= 2;
}

bool MemoryMappingOk();
void SetMemoryMappingOk(bool ok);

bool SigpipeExpected();
void SetSigpipeExpected(bool expected);

#endif
