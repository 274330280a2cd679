// A test's stand-in for the application above the mail store: every host
// interface of the mail store in one object, installed while it lives.  A
// test overrides what it needs; the rest keeps the built-in answers.
#ifndef QRV_TESTS_SUPPORT_STOREHOSTS_H
#define QRV_TESTS_SUPPORT_STOREHOSTS_H

#include "mailstore/FolderBoxHostC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"

class StoreHostsC : public StoreSettingsC,
                    public StoreAppHostC,
                    public FolderBoxHostC,
                    public MsgListHostC {
public:
    StoreHostsC()
        : previousSettings(SetStoreSettings(this)), previousApp(SetStoreAppHost(this)),
          previousFolderBox(SetFolderBoxHost(this)), previousMsgList(SetMsgListHost(this))
    {
    }
    ~StoreHostsC() override
    {
        SetMsgListHost(previousMsgList);
        SetFolderBoxHost(previousFolderBox);
        SetStoreAppHost(previousApp);
        SetStoreSettings(previousSettings);
    }
    StoreHostsC(const StoreHostsC&) = delete;
    StoreHostsC& operator=(const StoreHostsC&) = delete;

private:
    StoreSettingsC* previousSettings;
    StoreAppHostC* previousApp;
    FolderBoxHostC* previousFolderBox;
    MsgListHostC* previousMsgList;
};

#endif
