// The reporter the application object installs: reports of the headless
// layers reach the user in the message dialog while the display is open,
// and the error stream otherwise.
#ifndef QRV_SHELL_DIALOGREPORTERC_H
#define QRV_SHELL_DIALOGREPORTERC_H

#include "foundation/MessageReporterC.h"

class DialogReporterC : public MessageReporterC {
public:
    void Report(const char* text, int type, void* widget) override;
};

#endif
