// What a scan of a single-file folder knows while it runs: the file's size
// (taken once, not once per message), the reader the scan reads the file
// through (whose block likely holds the place a check of a message asks
// for), and whether the folder's own append wrote to the file meanwhile
// (read once the scan is over: the scan may stop short of it).  It stands
// as the folder's running scan while it lives.
#ifndef QRV_MAILSTORE_SCANRUNC_H
#define QRV_MAILSTORE_SCANRUNC_H

#include <sys/types.h>

class MimeLineReaderC;

class ScanRunC {
public:
    explicit ScanRunC(ScanRunC*& running) : running(running), outer(running) { running = this; }
    ~ScanRunC() { running = outer; }
    ScanRunC(const ScanRunC&) = delete;
    ScanRunC& operator=(const ScanRunC&) = delete;

    off_t fileSize = -1;
    MimeLineReaderC* reader = nullptr;
    bool appended = false;

private:
    ScanRunC*& running;
    ScanRunC* outer;
};

#endif
