// The reading-window preferences: the sizes of the header and body panes,
// wrapping, the view in which a message's parts are shown, and the
// commands that follow a URL, decrypt a message and check its signature
// ("%s" stands for the URL or the message file).
#ifndef QRV_PREFS_READPREFC_H
#define QRV_PREFS_READPREFC_H

#include "foundation/StringC.h"
#include "mailstore/PrefC.h"
#include "prefs/CurrentPrefC.h"

// Without X's headers, which define names the messages use.
typedef struct _WidgetRec* Widget;

// How a reading window shows a message's parts.
enum ReadViewT {
    READ_VIEW_FLAT = 0,
    READ_VIEW_OUTLINE = 1,
    READ_VIEW_CONTAINER = 2,
    READ_VIEW_SOURCE = 3
};

class ReadPrefC : public PrefC, public CurrentPrefC<ReadPrefC> {
public:
    ReadPrefC();

    // Sizes of 0 or less and a view type outside 0 to 3 are not written, so
    // the file keeps its line for them.
    bool WriteDatabase() override;
    bool WriteFile() override;

    // The view type of a readingViewType word, case ignored: "outline" 1,
    // "source" 3, beginning with "cont" 2, anything else 0.
    static int ViewTypeOf(const StringC& word);

    // The reading preferences dialog over parent, made on first use.
    void Edit(Widget parent);

    int columns;
    bool wrap;
    int headerRows;
    int bodyRows;
    bool textDividers;
    int viewType;  // a ReadViewT
    StringC webBrowserCommand;
    StringC decryptCommand;
    StringC authenticationCommand;

private:
    void PutValues();
};

// The application's record, else the built-in one.
inline ReadPrefC& ReadPrefs()
{
    return ReadPrefC::Current();
}

#endif
