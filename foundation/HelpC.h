// The help manager the application object owns.  It reads the application
// shell's resource "helpcardDbFiles" (default: the application name and
// ".hlp"), a blank-separated list of help database files, and keeps those
// it could load; help is available when at least one loaded.
//
// For now a database counts as loaded when its file can be read; reading
// the cards and showing them in help windows completes this class later.
#ifndef QRV_FOUNDATION_HELPC_H
#define QRV_FOUNDATION_HELPC_H

#include "foundation/StringListC.h"

#include <X11/Intrinsic.h>

class HelpResWinC;

class HelpC {
public:
    explicit HelpC(bool editable);
    ~HelpC();
    HelpC(const HelpC&) = delete;
    HelpC& operator=(const HelpC&) = delete;

    bool HasHelp() const { return databases.Size() > 0; }
    bool Editable() const { return editable; }

    // Shows the card named by the resource resourceName of the widget or of
    // its nearest ancestor that has one, over parent.
    void ShowHelp(Widget w, const char* resourceName, Widget parent);
    void ShowIndex(Widget w);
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

#endif
