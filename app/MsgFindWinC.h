// The quick search of the main window's message rows, "msgFindWin": a
// text looked for in the header values, the body or both, with or without
// regard to letter case, stepping to the next or previous matching row or
// selecting all of them.  In an IMAP folder a body search is made by the
// server.  The complex-search button opens the complex search that fits
// the current folder.  Made once, at the first find; the main window tells
// it when the current folder changes or its messages do.
#ifndef QRV_APP_MSGFINDWINC_H
#define QRV_APP_MSGFINDWINC_H

#include "foundation/shell/VekDialogC.h"

#include <memory>

class ComplexFindWinC;
class ComplexImapFindWinC;

class MsgFindWinC : public VekDialogC {
public:
    explicit MsgFindWinC(Widget parent);
    ~MsgFindWinC() override;

    void Show() override;
    using VekDialogC::Show;

    // The main window made another folder current.
    void FolderChanged();

    void DoFindNext();
    void DoFindPrev();
    void DoFindAll();
    void DoComplex();

private:
    std::unique_ptr<ComplexFindWinC> complexWin;
    std::unique_ptr<ComplexImapFindWinC> complexImapWin;
};

#endif
