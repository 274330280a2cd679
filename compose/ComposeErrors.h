// How the composition and sending steps report a file they could not use.
#ifndef QRV_COMPOSE_COMPOSEERRORS_H
#define QRV_COMPOSE_COMPOSEERRORS_H

// Shows what failed on the file, its name in quotes and the system's
// reason for err; with stopsSend, that the message will not be sent.
void ReportComposeFileError(const char* what, const char* name, int err, bool stopsSend);

#endif
