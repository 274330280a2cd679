// What the mail store asks of the running application, answered by the
// application object and its main window (the built-in answers while there
// is no application object).
#ifndef QRV_APP_APPSTOREHOSTC_H
#define QRV_APP_APPSTOREHOSTC_H

#include "mailstore/StoreAppHostC.h"

class AppStoreHostC : public StoreAppHostC {
public:
    FolderC* InBox() override;
    void BusyCursor(bool on) override;
    void EditFolderPrefs(Widget parent) override;
    void Broadcast(const char* text) override;
    bool Asleep() override;
    bool Exiting() override;
    bool MainWindowShown() override;
    bool MainWindowMapped() override;
    void MainWindowMessage(const char* text) override;
    void UpdateTitle() override;
    void EnableButtons() override;
    void NewMail(FolderC* folder) override;
    // The message leaves every window, composition and chooser that
    // holds it.
    void ForgetMessage(MsgC* message) override;
    bool HoldsMessage(MsgC* message) override;
    void ReplaceMessage(MsgC* message, MsgC* replacement) override;
    void RestartMailTimer(bool force) override;
};

#endif
