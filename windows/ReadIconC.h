// The icon of one body part in a reading window's body pane.  It knows its
// part and the pooled text viewer or nested window now showing it, and
// takes the labels of the part popup's Show and Hide items from resources
// under its type text.  An XPM or XBM image part small enough is drawn as
// its own icon.
#ifndef QRV_WINDOWS_READICONC_H
#define QRV_WINDOWS_READICONC_H

#include "foundation/StringC.h"
#include "windows/MimeIconC.h"

class LocalTextWinC;
class MimeRichTextC;
class MsgPartC;
class ReadWinC;
class ReadWinP;

class ReadIconC : public MimeIconC {
public:
    // The icon, named by the part's type text, in richText of the window
    // whose contents are given; not yet in the document.
    ReadIconC(MsgPartC* part, MimeRichTextC* richText, ReadWinP* contents);
    // Tells the window, which forgets the icon wherever it kept it.
    ~ReadIconC() override;

    // The part's own data file for a small XPM or XBM image part, else the
    // configured picture.
    void PixmapFile(StringC& name) override;

    // Unique for the program's run: records that outlive the icon find it
    // again by this, never by its address.
    const unsigned serial;
    StringC showLabel;
    StringC hideLabel;
    MsgPartC* part;
    LocalTextWinC* textViewer = nullptr;
    ReadWinC* nestedWin = nullptr;

private:
    ReadWinP* contents;
};

#endif
