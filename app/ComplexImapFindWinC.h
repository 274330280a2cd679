// The complex search of an IMAP folder, "complexImapFindWin": criteria the
// server evaluates in one SEARCH (addresses, subject, body or whole text,
// dates and four flags or their opposites), then find next, previous and
// all over the main window's message rows whose numbers the server
// returned.  The search is sent again only when a criterion changed or
// the folder's messages did.
#ifndef QRV_APP_COMPLEXIMAPFINDWINC_H
#define QRV_APP_COMPLEXIMAPFINDWINC_H

#include "app/ImapMatchesC.h"
#include "foundation/StringC.h"
#include "shell/VekDialogC.h"

#include <memory>

class RowColC;

class ComplexImapFindWinC : public VekDialogC {
public:
    explicit ComplexImapFindWinC(Widget parent);
    ~ComplexImapFindWinC() override;

    void Show() override;
    using VekDialogC::Show;

    void DoFindNext();
    void DoFindPrev();
    void DoFindAll();
    void DoClear();
    // Builds the criteria and asks the server; false after an error dialog.
    bool Search();
    // The criteria of the set rows, in row order; false after an error
    // dialog for a field that cannot be sent.  No set row gives "ALL".
    bool BuildCriteria(StringC& criteria);

    static constexpr int textRows = 10;
    static constexpr int flagRows = 4;
    Widget TextToggle(int row) const { return textTBs[row]; }
    Widget TextField(int row) const { return textTFs[row]; }
    // The flag toggles of row 0 to 3: set (RECENT ...) or its opposite.
    Widget FlagToggle(int row, bool opposite) const { return flagTBs[row][opposite ? 1 : 0]; }

private:
    void BuildRows();
    void BuildButtons();
    bool AddTextKey(int row, StringC& criteria);
    bool AddDateKey(int row, StringC& criteria);
    bool Refuse(int row, const char* text);
    bool Prepare();
    void EndFind(bool searched);

    static void FieldChangedCB(Widget w, XtPointer self, XtPointer);
    static void ExcludeOtherCB(Widget w, XtPointer self, XtPointer callData);
    static void SearchChangedCB(Widget, XtPointer self, XtPointer);
    static void FindNextCB(Widget, XtPointer self, XtPointer);
    static void FindPrevCB(Widget, XtPointer self, XtPointer);
    static void FindAllCB(Widget, XtPointer self, XtPointer);
    static void ClearCB(Widget, XtPointer self, XtPointer);

    int position = 0;
    std::unique_ptr<RowColC> termRC;
    Widget textTBs[textRows] = {};
    Widget textTFs[textRows] = {};
    Widget flagTBs[flagRows][2] = {};
    ImapMatchesC matches;
};

// Whether text is an IMAP date (RFC 3501: day "-" month name "-" year,
// such as 14-Dec-2026).
bool IsImapDate(const StringC& text);

#endif
