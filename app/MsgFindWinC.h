// The quick search of the main window's message rows, "msgFindWin": a
// text looked for in the header values, the body or both, with or without
// regard to letter case, stepping to the next or previous matching row or
// selecting all of them.  In an IMAP folder a body search is made by the
// server.  The complex-search button opens the complex search that fits
// the current folder.  Made once, at the first find; the main window tells
// it when the current folder changes.
#ifndef QRV_APP_MSGFINDWINC_H
#define QRV_APP_MSGFINDWINC_H

#include "app/ImapMatchesC.h"
#include "app/MsgRowSearch.h"
#include "foundation/StringC.h"
#include "shell/VekDialogC.h"

#include <memory>

class ComplexFindWinC;
class ComplexImapFindWinC;
class FolderC;
class MsgC;
class RowColC;
class TextFinderC;

class MsgFindWinC : public VekDialogC {
public:
    explicit MsgFindWinC(Widget parent);
    ~MsgFindWinC() override;

    void Show() override;
    using VekDialogC::Show;

    // The main window made another folder current.
    void FolderChanged();
    // The case toggle is shown only outside IMAP folders.
    void UpdateToggles();

    void DoFindNext();
    void DoFindPrev();
    void DoFindAll();
    void DoComplex();

    // The local test of one message against the pattern and the toggles.
    bool MsgMatches(MsgC* message, const StringC& pattern) const;

    Widget PatternTF() const { return patternTF; }
    Widget HeadTB() const { return headTB; }
    Widget BodyTB() const { return bodyTB; }
    Widget CaseTB() const { return caseTB; }
    bool ImapMode() const { return imapMode; }
    ComplexFindWinC* ComplexWin() const { return complexWin.get(); }
    ComplexImapFindWinC* ComplexImapWin() const { return complexImapWin.get(); }

private:
    void FindOne(RowDirection direction);
    void BuildPatternArea();
    void BuildToggles();
    void BuildButtons();
    // The pattern after the empty-field check; false when refused.
    bool ReadPattern(StringC& pattern);
    // The row test for the current folder and toggles; false when a server
    // search failed (its error shown).
    bool PrepareTest(const StringC& pattern);
    bool MsgMatches(MsgC* message, const TextFinderC& finder) const;
    bool RowMatches(MsgC* message, const TextFinderC& finder) const;
    bool ImapSearch(const StringC& pattern);
    bool ServerSearches() const;
    void EndFind(bool searched);

    static void FindNextCB(Widget, XtPointer self, XtPointer);
    static void FindPrevCB(Widget, XtPointer self, XtPointer);
    static void FindAllCB(Widget, XtPointer self, XtPointer);
    static void ComplexCB(Widget, XtPointer self, XtPointer);
    static void SearchChangedCB(Widget, XtPointer self, XtPointer);

    int position = 0;
    Widget patternTF = nullptr;
    Widget complexPB = nullptr;
    std::unique_ptr<RowColC> searchRC;
    Widget headTB = nullptr;
    Widget bodyTB = nullptr;
    Widget caseTB = nullptr;
    std::unique_ptr<ComplexFindWinC> complexWin;
    std::unique_ptr<ComplexImapFindWinC> complexImapWin;
    bool imapMode = false;
    ImapMatchesC matches;
    // The folder storage a local pass keeps open until EndFind.
    std::unique_ptr<SearchPassC> heldPass;
};

#endif
