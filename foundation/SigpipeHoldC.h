// Holds SIGPIPE for the calling thread while a write may meet a closed pipe
// or socket, so that the write fails with EPIPE instead of ending the
// program.  A SIGPIPE raised meanwhile is taken back before the signal is
// let through again; one that was pending already is left alone.
#ifndef QRV_FOUNDATION_SIGPIPEHOLDC_H
#define QRV_FOUNDATION_SIGPIPEHOLDC_H

#include <csignal>

class SigpipeHoldC {
public:
    SigpipeHoldC();
    ~SigpipeHoldC();
    SigpipeHoldC(const SigpipeHoldC&) = delete;
    SigpipeHoldC& operator=(const SigpipeHoldC&) = delete;

private:
    sigset_t previous;
    bool wasPending;
};

#endif
