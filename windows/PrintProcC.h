// A print command a reading window started for one part.  The record lives
// from the start of the command to its completion, which frees it.
#ifndef QRV_WINDOWS_PRINTPROCC_H
#define QRV_WINDOWS_PRINTPROCC_H

#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

class PrintProcC {
public:
    // The completion given to ForkIt: a non-zero status is reported in an
    // error dialog over the window; the record is freed.
    static void PrintDone(void* callData, void* clientData);

    Widget over = nullptr;  // the window's shell, which lives until exit
    StringC partNumber;
    StringC command;
    bool secret = false;
    int pid = -1;
};

#endif
