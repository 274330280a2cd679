// An external viewer a reading window started for one part icon.  The
// record stays in the window's process list until the viewer ends.
#ifndef QRV_WINDOWS_VIEWERPROCC_H
#define QRV_WINDOWS_VIEWERPROCC_H

#include "windows/ReadProcC.h"

class ViewerProcC : public ReadProcC {
public:
    ViewerProcC(ReadWinP* window, unsigned icon) : ReadProcC(window), iconSerial(icon) {}

    // The completion given to ForkIt (callData: the wait status, clientData:
    // the record): the record leaves its window's list, the icon, when the
    // window still shows it, stops animating and is no longer marked open,
    // and the record is freed.  A viewer that ended with another status
    // than 0 (one that failed, or could not be found) is reported on the
    // window's message line with its status, the first line it wrote and
    // its command.
    static void DisplayDone(void* callData, void* clientData);

    unsigned iconSerial;  // the icon's serial number
    bool secret = false;
};

#endif
