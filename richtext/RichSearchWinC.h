// The find dialog of the rich-text panes: one per program, searching the
// pane it was last opened for.  Matches lie within one run; graphics are
// skipped; the search starts at the pane's cursor and wraps around.
#ifndef QRV_RICHTEXT_RICHSEARCHWINC_H
#define QRV_RICHTEXT_RICHSEARCHWINC_H

#include "foundation/RegexC.h"
#include "foundation/StringC.h"
#include "shell/VekDialogC.h"

#include "richtext/RichSearchTargetC.h"
#include "richtext/TextPosC.h"

#include <memory>

class TextLineC;

class RichSearchWinC : public VekDialogC {
public:
    ~RichSearchWinC() override;
    void Show() override;
    void Hide() override;

    // Opens the dialog for the pane, making it on first use under the
    // application's shell.
    static void Open(RichSearchTargetC* pane);
    // A pane that goes away is no longer searched.
    static void Forget(const RichSearchTargetC* pane);
    static RichSearchWinC* Instance();

    // What Find does with the field and toggles as they are.
    void Find();

    Widget stringTF = nullptr;
    Widget caseTB = nullptr;
    Widget wildTB = nullptr;
    Widget backTB = nullptr;
    RichSearchTargetC* text = nullptr;

private:
    explicit RichSearchWinC(Widget parent);
    static void FindCB(Widget, XtPointer self, XtPointer);
    static void ToggleCB(Widget w, XtPointer self, XtPointer);
    // The match in one run's text from the offset: its start, or -1.
    int SearchRun(const CharSpanC& subject, int from, int& length);
    // Runs first..last of the line; startRun is searched from offset.
    bool SearchLine(TextLineC* line, int first, int last, int startRun, int offset);
    bool SearchAll();
    bool backward = false;
    bool exact = false;
    bool wild = false;
    StringC pattern;
    std::unique_ptr<RegexC> regex;
    TextPosC hit;
    int hitLength = 0;
};

#endif
