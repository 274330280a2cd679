// The Boolean expression editor "boolExpWin": the user builds an expression
// of terms, parentheses, AND, OR and NOT, shown as a row of labels that
// wraps like text, with a blinking insertion cursor.  The dialog knows
// nothing of what a term means: a subclass offers its terms (in TermForm)
// and inserts them with InsertTerm.  OK and Apply check and read the
// expression; an error is shown in the error dialog with the offending
// element framed, a good tree goes to the apply callbacks.
//
// The ten "BoolExpWinC-" actions find the dialog through the userData of
// the widget they run in; the arrow keys are bound to the moves, the other
// actions are left to the user's translations.
#ifndef QRV_TOOLKIT_BOOLEXPWINC_H
#define QRV_TOOLKIT_BOOLEXPWINC_H

#include "foundation/CallbackListC.h"
#include "foundation/IntListC.h"
#include "shell/VekDialogC.h"
#include "toolkit/ExpElemListC.h"
#include "toolkit/ExpNodeC.h"
#include "toolkit/TrueTermC.h"

#include <memory>

class BoolExpWinC : public VekDialogC {
public:
    explicit BoolExpWinC(Widget parent);
    ~BoolExpWinC() override;

    // The term's label goes into the expression at the cursor and the
    // cursor moves past it.  The dialog owns the term from then on.
    void InsertTerm(std::unique_ptr<ExpTermC> term);
    void InsertLParen() { InsertOperator(ExpElemKind::LeftParen, "lparLabel"); }
    void InsertRParen() { InsertOperator(ExpElemKind::RightParen, "rparLabel"); }
    void InsertAnd() { InsertOperator(ExpElemKind::And, "andLabel"); }
    void InsertOr() { InsertOperator(ExpElemKind::Or, "orLabel"); }
    void InsertNot() { InsertOperator(ExpElemKind::Not, "notLabel"); }
    // Deletes every element.
    void Clear();

    // True when the expression is good and the apply callbacks got its
    // tree (an empty expression is always true); false after an error
    // message.
    bool Apply();
    // Each is called with the tree (ExpNodeC*) as call data; the tree lives
    // until the next Apply.
    void AddApplyCallback(CallbackFn fn, void* data) { AddCallback(applyCalls, fn, data); }
    void RemoveApplyCallback(CallbackFn fn, void* data) { RemoveCallback(applyCalls, fn, data); }
    void CallApplyCallbacks() { CallCallbacks(applyCalls, tree.get()); }

    Widget OpRC() const { return opRC; }
    Widget LParPB() const { return lparPB; }
    Widget RParPB() const { return rparPB; }
    Widget AndPB() const { return andPB; }
    Widget OrPB() const { return orPB; }
    Widget NotPB() const { return notPB; }
    Widget TermForm() const { return termForm; }
    Widget ExpWin() const { return expWin; }
    Widget ClipWindow() const { return clipWindow; }
    Widget ExpDA() const { return expDA; }
    Widget CursorLabel() const { return cursor; }

    // What the user sees: the elements in order, the cursor index (the
    // cursor stands before that element), the first index of every line.
    const ExpElemListC& Elements() const { return elems; }
    int CursorPos() const { return cursorPos; }
    const IntListC& LineStarts() const { return lineStarts; }
    int BlinkInterval() const { return blinkInterval; }

private:
    void BuildOperatorButtons();
    void BuildExpressionArea();
    void BuildButtons();
    void ReadGeometry();
    void RegisterActions();

    void InsertOperator(ExpElemKind kind, const char* labelName);
    void InsertElem(ExpElemKind kind, std::unique_ptr<ExpTermC> term, Widget label);
    void DeleteElem(int index);
    void ShowError(const char* text, int index);

    // Layout and the cursor (BoolExpLayout.cpp).
    void PlaceElements();
    void PlaceItem(Widget w, Dimension width, Dimension height, int index, int* x, int* top);
    void MoveToPointer(Widget w, XEvent* event);
    int LineAt(int y) const;
    void StartBlinking(bool on);
    static void BlinkCursor(XtPointer self, XtIntervalId* id);
    static void HandleClipResize(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void HandleFocusChange(Widget w, XtPointer self, XEvent* event, Boolean* go);

    static BoolExpWinC* DialogOf(Widget w);
    static void InsertLParenAct(Widget w, XEvent*, String*, Cardinal*);
    static void InsertRParenAct(Widget w, XEvent*, String*, Cardinal*);
    static void InsertAndAct(Widget w, XEvent*, String*, Cardinal*);
    static void InsertOrAct(Widget w, XEvent*, String*, Cardinal*);
    static void InsertNotAct(Widget w, XEvent*, String*, Cardinal*);
    static void DeleteLeftAct(Widget w, XEvent*, String*, Cardinal*);
    static void DeleteRightAct(Widget w, XEvent*, String*, Cardinal*);
    static void MoveLeftAct(Widget w, XEvent*, String*, Cardinal*);
    static void MoveRightAct(Widget w, XEvent*, String*, Cardinal*);
    static void MovePointerAct(Widget w, XEvent* event, String*, Cardinal*);

    static void LParCB(Widget, XtPointer self, XtPointer);
    static void RParCB(Widget, XtPointer self, XtPointer);
    static void AndCB(Widget, XtPointer self, XtPointer);
    static void OrCB(Widget, XtPointer self, XtPointer);
    static void NotCB(Widget, XtPointer self, XtPointer);
    static void OkCB(Widget, XtPointer self, XtPointer);
    static void ApplyCB(Widget, XtPointer self, XtPointer);
    static void ClearCB(Widget, XtPointer self, XtPointer);

    Widget opRC = nullptr;
    Widget lparPB = nullptr;
    Widget rparPB = nullptr;
    Widget andPB = nullptr;
    Widget orPB = nullptr;
    Widget notPB = nullptr;
    Widget termForm = nullptr;
    Widget expWin = nullptr;
    Widget clipWindow = nullptr;
    Widget expDA = nullptr;
    Widget cursor = nullptr;
    Widget cornerDA = nullptr;

    ExpElemListC elems;  // owned
    int cursorPos = 0;
    std::unique_ptr<ExpNodeC> tree;
    bool laidOut = false;
    CallbackListC applyCalls;

    int blinkInterval = 0;  // milliseconds; 0: no blinking
    XtIntervalId blinkTimer = 0;
    bool cursorShown = true;

    Dimension cursorWidth = 0;
    Dimension cursorHeight = 0;
    Dimension lineHeight = 0;
    Dimension borderWidth = 0;
    int leftMargin = 0;
    int topMargin = 0;
    Dimension clipWidth = 0;
    Dimension clipHeight = 0;
    IntListC lineStarts;

    TrueTermC trueTerm;
};

#endif
