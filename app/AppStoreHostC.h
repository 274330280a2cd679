// What the mail store asks of the running application, answered by the
// application object and its main window.
#ifndef QRV_APP_APPSTOREHOSTC_H
#define QRV_APP_APPSTOREHOSTC_H

#include "mailstore/StoreAppHostC.h"

class MailAppC;

class AppStoreHostC : public StoreAppHostC {
public:
    explicit AppStoreHostC(MailAppC* app) : app(app) {}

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

private:
    MailAppC* app;
};

#endif
