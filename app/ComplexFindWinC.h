// The complex search of a local folder: a Boolean expression of search
// terms built in the expression editor, one row per kind of term whose
// button inserts a term made from the row's values, and find next,
// previous and all over the main window's message rows whose messages
// satisfy the expression.  A term whose text cannot be used (a pattern
// that does not compile, a date that cannot be read, a number that is not
// one) is refused with the reason, its field marked.
#ifndef QRV_APP_COMPLEXFINDWINC_H
#define QRV_APP_COMPLEXFINDWINC_H

#include "app/MsgRowSearch.h"
#include "foundation/StringC.h"
#include "toolkit/BoolExpWinC.h"

#include <chrono>
#include <cstdint>
#include <memory>

class ExpNodeC;
class RowColC;

class ComplexFindWinC : public BoolExpWinC {
public:
    explicit ComplexFindWinC(Widget parent);
    ~ComplexFindWinC() override;

    void Show() override;
    using BoolExpWinC::Show;

    // The find operations, given the parsed expression.
    void FindNext(ExpNodeC* expression);
    void FindPrev(ExpNodeC* expression);
    void FindAll(ExpNodeC* expression);
    void DoFindPrev();
    void DoFindAll();

    // The kinds of term, in row order.
    enum class TermRow { From, To, Subject, Head, Body, Msg, Date, Stat, Num, Line, Byte };
    // Makes the row's term from its current values and inserts it at the
    // cursor; false, after the reason was shown, when the values are
    // refused.
    bool InsertRowTerm(TermRow row);

    Widget Field(TermRow row) const { return fields[static_cast<int>(row)]; }
    Widget InsertButton(TermRow row) const { return buttons[static_cast<int>(row)]; }
    void SetOperator(TermRow row, int code) { ops[static_cast<int>(row)] = code; }
    void SetStatusBit(uint32_t bit) { statusBit = bit; }

private:
    void FindOne(ExpNodeC* expression, RowDirection direction);
    void BuildTermRows();
    Widget MakeOptionMenu(int row, const char* menuName, const char* pulldownName);
    Widget MakeStatusMenu();
    void AddFindButtons();
    bool Refuse(TermRow row, const StringC& text);
    std::unique_ptr<ExpTermC> MakeTerm(TermRow row, const StringC& text);
    // Whether the rows loop should stop: the user pressed Cancel in the
    // working box that long searches show.
    bool Interrupted();
    void BeginLongSearch();
    void EndLongSearch();

    static void UpdateInsertButtonCB(Widget w, XtPointer self, XtPointer);
    static void InsertCB(Widget w, XtPointer self, XtPointer);
    static void SetOpCB(Widget w, XtPointer self, XtPointer);
    static void SetStatusCB(Widget w, XtPointer self, XtPointer);
    static void FindPrevCB(Widget, XtPointer self, XtPointer);
    static void FindAllCB(Widget, XtPointer self, XtPointer);
    static void FindNextApply(void* expression, void* self);
    static void FindPrevApply(void* expression, void* self);
    static void FindAllApply(void* expression, void* self);

    static constexpr int rowCount = 11;
    int position = 0;
    int ops[rowCount] = {};
    uint32_t statusBit = 0x1;
    Widget fields[rowCount] = {};
    Widget buttons[rowCount] = {};
    std::unique_ptr<RowColC> termRC;
    std::unique_ptr<class WorkingBoxC> workingBox;
    bool longSearch = false;
    unsigned tested = 0;
    std::chrono::steady_clock::time_point lastCheck;
};

#endif
