// The help manager the application object owns.  It reads the application
// shell's resource "helpcardDbFiles" (default: the application name and
// ".hlp"), a blank-separated list of help database files, and keeps those
// it could load; help is available when at least one loaded.
//
// For now a database counts as loaded when its file can be read; reading
// the cards and showing them in help windows completes this class later.
#ifndef QRV_TOOLKIT_HELPC_H
#define QRV_TOOLKIT_HELPC_H

#include "foundation/StringListC.h"
#include "foundation/shell/HelpSystemC.h"

#include <X11/Intrinsic.h>

class HelpResWinC;

class HelpC : public HelpSystemC {
public:
    explicit HelpC(bool editable);
    ~HelpC() override;
    HelpC(const HelpC&) = delete;
    HelpC& operator=(const HelpC&) = delete;

    bool HasHelp() const override { return databases.Size() > 0; }
    bool Editable() const override { return editable; }

    // Shows the card named by the resource resourceName of the widget or of
    // its nearest ancestor that has one, over parent.
    void ShowHelp(Widget w, const char* resourceName, Widget parent) override;
    void ShowIndex(Widget w) override;
    void ShowResourceEditor() override;
    // The help-resource editor window, made on first use on the
    // application shell.
    HelpResWinC* HelpResWin();

    // The card name: the first non-empty resourceName resource ("helpcard"
    // when null) on the widget or its ancestors; empty when none has one.
    static StringC GetCardName(Widget w, const char* resourceName);

private:
    StringListC databases;  // paths of the loaded database files, in order
    bool editable;
    HelpResWinC* resWin = nullptr;
};

// Installs the maker of this help manager for the application base; the
// application calls it before the application base starts.
void InstallHelp();

#endif
