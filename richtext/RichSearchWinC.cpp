/*
 * Runs one shared find dialog over the pane that last opened it. Open stores that pane in text and
 * Forget clears it, after which Find stops before searching. Find copies the field and toggles
 * into members; SearchAll then orders the lines, SearchLine the runs and SearchRun the offsets. A
 * match comes back through hit and hitLength, and the next search starts wherever the pane's
 * cursor then stands.
 */
#include "richtext/RichSearchWinC.h"

#include "shell/CreateTextField.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "richtext/RichDocC.h"

#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <strings.h>

namespace {

// Returned by reference so that Open can fill the slot and the destructor can empty it.
RichSearchWinC*& TheDialog()
{
    static RichSearchWinC* dialog = nullptr;
    return dialog;
}

Widget Outermost(Widget w)
{
    while (XtParent(w))
        w = XtParent(w);
    return w;
}

// Builds a column from the top down: null for above pins the widget to the form's top edge.
Widget Stacked(Widget parent, const char* name, WidgetClass cls, Widget above)
{
    Widget w = XtVaCreateManagedWidget(name, cls, parent, XmNleftAttachment, XmATTACH_FORM,
                                       nullptr);
    if (above)
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, nullptr);
    else
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, nullptr);
    return w;
}

}  // namespace

RichSearchWinC::RichSearchWinC(Widget parentWidget) : VekDialogC("richSearchWin", parentWidget)
{
    Widget label = Stacked(appForm, "stringLabel", xmLabelWidgetClass, nullptr);
    stringTF = CreateTextField(appForm, "stringTF");
    XtVaSetValues(stringTF, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, label,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtManageChild(stringTF);
    caseTB = Stacked(appForm, "caseTB", xmToggleButtonWidgetClass, stringTF);
    wildTB = Stacked(appForm, "wildTB", xmToggleButtonWidgetClass, caseTB);
    backTB = Stacked(appForm, "backTB", xmToggleButtonWidgetClass, wildTB);
    XtAddCallback(caseTB, XmNvalueChangedCallback, ToggleCB, this);
    XtAddCallback(wildTB, XmNvalueChangedCallback, ToggleCB, this);

    AddButtonBox();
    Widget findPB = XmCreatePushButton(buttonRC, XtText("findPB"), nullptr, 0);
    Widget donePB = XmCreatePushButton(buttonRC, XtText("donePB"), nullptr, 0);
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(findPB, XmNactivateCallback, FindCB, this);
    XtAddCallback(donePB, XmNactivateCallback, DoHide, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, const_cast<char*>("helpcard"));
    Widget buttons[] = {findPB, donePB, helpPB};
    XtManageChildren(buttons, 3);
    XtVaSetValues(appForm, XmNdefaultButton, findPB, nullptr);
    ShowInfoMsg();
    AddHelpCallbacks();
}

RichSearchWinC::~RichSearchWinC()
{
    // Emptying the slot lets a later Open build a new dialog instead of using a deleted one.
    if (TheDialog() == this)
        TheDialog() = nullptr;
}

void RichSearchWinC::Show()
{
    VekDialogC::Show();
}

void RichSearchWinC::Hide()
{
    VekDialogC::Hide();
}

RichSearchWinC* RichSearchWinC::Instance()
{
    return TheDialog();
}

void RichSearchWinC::Open(RichSearchTargetC* pane)
{
    // Dialogs need the application object; a pane without one has none.
    if (!vekApp)
        return;
    // One dialog serves every pane, so it hangs from the application's
    // shell rather than from the window of the pane that opened it first.
    if (!TheDialog())
        TheDialog() = new RichSearchWinC(vekApp->AppShell());
    TheDialog()->text = pane;
    // The call is qualified because the Show() declared in this class hides the base overload that
    // takes a widget.
    TheDialog()->VekDialogC::Show(Outermost(pane->SearchedWidget()));
}

void RichSearchWinC::Forget(const RichSearchTargetC* pane)
{
    // The comparison keeps a pane that goes away from detaching the dialog from another pane
    // opened since.
    if (TheDialog() && TheDialog()->text == pane)
        TheDialog()->text = nullptr;
}

// Keeps caseTB and wildTB from both being on. Switching one off returns early, so both may be off;
// the last False stops the cleared toggle from calling back.
void RichSearchWinC::ToggleCB(Widget w, XtPointer self, XtPointer)
{
    RichSearchWinC* win = static_cast<RichSearchWinC*>(self);
    if (!XmToggleButtonGetState(w))
        return;
    XmToggleButtonSetState(w == win->caseTB ? win->wildTB : win->caseTB, False, False);
}

void RichSearchWinC::FindCB(Widget, XtPointer self, XtPointer)
{
    static_cast<RichSearchWinC*>(self)->Find();
}

// A literal match starts at or after from going forward, and ends at or before it going backward.
// For "abc" in "abcabc", backward from 6 first tries 6 - 3 = 3 and matches; from 3 it finds 0. A
// wild backward match need only start before from, so it may extend past it.
int RichSearchWinC::SearchRun(const CharSpanC& subject, int from, int& length)
{
    int size = static_cast<int>(subject.length);
    if (wild) {
        if (!backward) {
            // s may equal size, so an expression that matches empty text can match at the run's
            // end.
            for (int s = from; s <= size; ++s) {
                int m = regex->Match(subject, s);
                // An empty match where the search starts is the one found
                // last time: taking it again would never move on.
                if (m >= 0 && !(m == 0 && s == from)) {
                    length = m;
                    return s;
                }
            }
        } else {
            for (int s = from - 1; s >= 0; --s) {
                int m = regex->Match(subject, s);
                if (m >= 0) {
                    length = m;
                    return s;
                }
            }
        }
        return -1;
    }
    int n = static_cast<int>(pattern.length);
    auto at = [&](int s) {
        return exact ? std::memcmp(subject.data + s, pattern.data, pattern.length) == 0
                     : strncasecmp(subject.data + s, pattern.data, pattern.length) == 0;
    };
    length = n;
    if (!backward) {
        for (int s = from; s + n <= size; ++s) {
            if (at(s))
                return s;
        }
    } else {
        for (int s = from - n; s >= 0; --s) {
            if (at(s))
                return s;
        }
    }
    return -1;
}

// offset applies to startRun alone; the other runs are searched whole, from 0 forward or End()
// backward. A startRun of -1 fits no run. hit and hitLength are written only on success.
bool RichSearchWinC::SearchLine(TextLineC* line, int first, int last, int startRun, int offset)
{
    int step = backward ? -1 : 1;
    for (int r = backward ? last : first; r >= first && r <= last; r += step) {
        TextRunC* run = line->Run(r);
        if (!run->IsText())
            continue;
        int from = r == startRun ? offset : (backward ? run->End() : 0);
        if (backward && from == 0)
            continue;
        int length = 0;
        int start = SearchRun(run->text.Chars(), from, length);
        if (start >= 0) {
            hit.Set(line, r, start);
            hitLength = length;
            return true;
        }
    }
    return false;
}

// Searches from the cursor to the end of its line, then the lines beyond, then from the document's
// other end back to the cursor's line. That line's last pass repeats the cursor's run in full,
// because the first skipped part of it: with the cursor at run 2, offset 4, a forward search
// finishes with runs 0 to 2 from offset 0.
bool RichSearchWinC::SearchAll()
{
    const RichDocC* p = &text->SearchedDocument();
    TextPosC c = p->cursor;
    if (c.IsNowhere())
        return false;
    TextLineC* cl = c.line;
    if (!backward) {
        if (SearchLine(cl, c.run, cl->LastIndex(), c.run, c.offset))
            return true;
        for (TextLineC* l = cl->next; l; l = l->next) {
            if (SearchLine(l, 0, l->LastIndex(), -1, 0))
                return true;
        }
        for (TextLineC* l = p->firstLine; l; l = l->next) {
            if (SearchLine(l, 0, l == cl ? c.run : l->LastIndex(), -1, 0))
                return true;
            if (l == cl)
                break;
        }
        return false;
    }
    if (SearchLine(cl, 0, c.run, c.run, c.offset))
        return true;
    for (TextLineC* l = cl->prev; l; l = l->prev) {
        if (SearchLine(l, 0, l->LastIndex(), -1, 0))
            return true;
    }
    for (TextLineC* l = p->lastLine; l; l = l->prev) {
        if (SearchLine(l, l == cl ? c.run : 0, l->LastIndex(), -1, 0))
            return true;
        if (l == cl)
            break;
    }
    return false;
}

void RichSearchWinC::Find()
{
    Message(" ");
    char* typed = XmTextFieldGetString(stringTF);
    pattern = typed ? typed : "";
    XtFree(typed);
    if (pattern.length == 0) {
        SetInvalidColors(stringTF, true, true);
        PopupMessage("Please enter a search string.", XmDIALOG_ERROR);
        return;
    }
    if (!text)
        return;
    exact = XmToggleButtonGetState(caseTB);
    wild = XmToggleButtonGetState(wildTB);
    backward = XmToggleButtonGetState(backTB);
    if (wild) {
        regex.reset(new RegexC);
        // The expression text is set through the StringC base and must be there before Compile;
        // each wild Find starts with a new RegexC.
        static_cast<StringC&>(*regex) = pattern;
        if (const char* error = regex->Compile()) {
            StringC msg("Invalid regular expression: ");
            msg += error;
            Message(msg.data);
            XBell(XtDisplay(stringTF), 0);
            return;
        }
    }
    if (SearchAll()) {
        // The cursor lands on the side of the match the search is heading for, so the next Find
        // moves past it: a hit at 3 with length 3 selects 3 to 6, cursor at 6 forward or 3
        // backward.
        text->ShowMatch(hit, TextPosC(hit.line, hit.run, hit.offset + hitLength), backward);
        return;
    }
    Message("No match");
    XBell(XtDisplay(stringTF), 0);
}
