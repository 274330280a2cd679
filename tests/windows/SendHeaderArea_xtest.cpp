// The composition window's header area: which arrangement shows, where
// its rows stand (read back from the form attachments), the row height,
// and switching arrangements without losing or reviving any field.
#include "tests/support/SendWinFixture.h"

#include "tests/support/Screenshot.h"

#include <Xm/Form.h>
#include <Xm/ToggleB.h>

#include <array>

namespace {

using Place = std::array<int, 4>;  // left, right, top, bottom

// Gives one side of a child as a number on the form's scale. A side attached to the form itself
// has no useful position, so the caller passes the number that edge stands for. Other kinds of
// attachment, such as one to a sibling widget, give -1, which none of the expected places contain.
int Edge(Widget w, const char* attachment, const char* position, int formEdge)
{
    // Motif keeps attachment kinds as unsigned char and positions as int. XtVaGetValues writes
    // through the pointer in the resource's own size, so these types must match exactly.
    unsigned char how = XmATTACH_NONE;
    int value = -1;
    XtVaGetValues(w, attachment, &how, position, &value, nullptr);
    if (how == XmATTACH_FORM)
        return formEdge;
    return how == XmATTACH_POSITION ? value : -1;
}

// The far edges read as 100, the default fraction base of an XmForm. On a form with another base a
// side attached to the form still reads as 100, not as that base.
Place PlaceOf(Widget w)
{
    return {Edge(w, XmNleftAttachment, XmNleftPosition, 0),
            Edge(w, XmNrightAttachment, XmNrightPosition, 100),
            Edge(w, XmNtopAttachment, XmNtopPosition, 0),
            Edge(w, XmNbottomAttachment, XmNbottomPosition, 100)};
}

class SendHeaderAreaTest : public SendWinTest {
protected:
    // Lays the window out for perLine with the four optional rows as given.
    void Layout(SendWinC* w, int perLine, bool cc, bool bcc, bool fcc, bool other)
    {
        SendPrefs().maxHeaderFieldsPerLine = perLine;
        SendWinP& p = *w->Private();
        // With True as the last argument a toggle that changes state also runs its value-changed
        // callbacks, as a click would. The preference is set first so that those callbacks already
        // see the new perLine.
        XmToggleButtonSetState(p.optCcTB, cc, True);
        XmToggleButtonSetState(p.optBccTB, bcc, True);
        XmToggleButtonSetState(p.optFccTB, fcc, True);
        XmToggleButtonSetState(p.optOtherTB, other, True);
        // Needed even after the toggles: when only perLine differs from the last call, no toggle
        // changes and no callback runs.
        w->UpdateHeaderLayout();
    }
};

TEST_F(SendHeaderAreaTest, FormRowsStandInTheirGrid)
{
    // Only the rows listed in places are checked, so a case may name just the cells that matter.
    struct CaseC {
        int perLine;
        bool cc, bcc, fcc, other;
        std::vector<std::pair<HeaderRow, Place>> places;
    };
    // The fields fill the grid in the order To, Subject, Cc, Bcc, Fcc, Other, skipping hidden
    // ones. Four per line with three shown gives three columns, not four. Two per line with three
    // shown leaves Cc alone on the second line, where it takes the full width, 0 to 100. With five
    // per line and Fcc hidden, Other moves up into the fifth cell, 81 to 100.
    const CaseC cases[] = {
        {2,
         false,
         false,
         false,
         false,
         {{HeaderRow::To, {0, 49, 0, 100}}, {HeaderRow::Subject, {51, 100, 0, 100}}}},
        {4,
         true,
         false,
         false,
         false,
         {{HeaderRow::To, {0, 33, 0, 100}},
          {HeaderRow::Subject, {34, 66, 0, 100}},
          {HeaderRow::Cc, {67, 100, 0, 100}}}},
        {2,
         true,
         false,
         false,
         false,
         {{HeaderRow::To, {0, 49, 0, 49}},
          {HeaderRow::Subject, {51, 100, 0, 49}},
          {HeaderRow::Cc, {0, 100, 51, 100}}}},
        {2,
         true,
         true,
         true,
         true,
         {{HeaderRow::To, {0, 49, 0, 33}},
          {HeaderRow::Subject, {51, 100, 0, 33}},
          {HeaderRow::Cc, {0, 49, 34, 66}},
          {HeaderRow::Bcc, {51, 100, 34, 66}},
          {HeaderRow::Fcc, {0, 49, 67, 100}},
          {HeaderRow::Other, {51, 100, 67, 100}}}},
        {3,
         true,
         true,
         true,
         true,
         {{HeaderRow::To, {0, 33, 0, 49}},
          {HeaderRow::Bcc, {0, 33, 51, 100}},
          {HeaderRow::Other, {67, 100, 51, 100}}}},
        {5,
         true,
         true,
         false,
         true,
         {{HeaderRow::To, {0, 20, 0, 100}},
          {HeaderRow::Subject, {21, 40, 0, 100}},
          {HeaderRow::Cc, {41, 60, 0, 100}},
          {HeaderRow::Bcc, {61, 80, 0, 100}},
          {HeaderRow::Other, {81, 100, 0, 100}}}},
    };
    SendWinC* w = NewWindow();
    w->Show();
    for (const CaseC& c : cases) {
        Layout(w, c.perLine, c.cc, c.bcc, c.fcc, c.other);
        // Fetched again after each Layout, since the window may have switched to another layout
        // object.
        SendHeaderLayoutC* layout = w->Private()->currentLayout;
        ASSERT_EQ(layout->arrangement, HeaderArrangement::Forms);
        for (const auto& expected : c.places)
            EXPECT_EQ(PlaceOf(layout->RowForm(expected.first)), expected.second)
                << "per line " << c.perLine << ", row " << int(expected.first);
        EXPECT_EQ(XtIsManaged(layout->RowForm(HeaderRow::Fcc)), c.fcc ? True : False);
    }
    Layout(w, 3, true, true, false, false);
    Settle();
    SaveScreenshot("sendwin-headers-3");
}

// One field per line: the column forms are cut into as many equal rows as
// rows are shown, Cc standing between Subject and Bcc.
TEST_F(SendHeaderAreaTest, ColumnRowsShareTheHeight)
{
    // The window is not shown here: the test reads attachment resources, which do not depend on
    // geometry on the screen.
    SendWinC* w = NewWindow();
    Layout(w, 1, true, true, false, false);
    SendHeaderLayoutC* layout = w->Private()->currentLayout;
    ASSERT_EQ(layout->arrangement, HeaderArrangement::Columns);
    int base = 0;
    XtVaGetValues(layout->textForm, XmNfractionBase, &base, nullptr);
    EXPECT_EQ(base, 4);
    // Row i runs from i to i + 1 on a base of 4. The last row is attached to the form at its
    // bottom, so PlaceOf reports 100 for it where the base would suggest 4.
    const std::pair<HeaderRow, std::pair<int, int>> rows[] = {{HeaderRow::To, {0, 1}},
                                                              {HeaderRow::Subject, {1, 2}},
                                                              {HeaderRow::Cc, {2, 3}},
                                                              {HeaderRow::Bcc, {3, 100}}};
    for (const auto& row : rows) {
        Place place = PlaceOf(layout->FieldWidget(row.first));
        EXPECT_EQ(place[2], row.second.first) << int(row.first);
        EXPECT_EQ(place[3], row.second.second) << int(row.first);
    }
    // Hidden rows keep their widgets and are only unmanaged, so they can still be asked for here.
    EXPECT_FALSE(XtIsManaged(layout->FieldWidget(HeaderRow::Fcc)));
    EXPECT_FALSE(XtIsManaged(layout->Label(HeaderRow::Other)));
}

// Every field crosses on a switch, hidden ones too: a hidden row of the
// other arrangement must not come back with an old composition's text.
TEST_F(SendHeaderAreaTest, SwitchingArrangementsCarriesEveryField)
{
    SendWinC* w = NewWindow();
    w->Show();
    Layout(w, 3, true, false, false, false);
    Field(w, HeaderRow::Cc)->SetString("old@example.org");
    Layout(w, 1, true, false, false, false);
    EXPECT_EQ(Text(Field(w, HeaderRow::Cc)), "old@example.org");
    Field(w, HeaderRow::To)->SetString("ann@example.org");
    Field(w, HeaderRow::Cc)->SetString("");
    // Bcc is not shown at this point, so this text can reach the other arrangement only if hidden
    // fields are copied too.
    Field(w, HeaderRow::Bcc)->SetString("hidden@example.org");
    // Hides Cc while still in columns, so that the switch on the next line moves it as a hidden
    // field.
    Layout(w, 1, false, false, false, false);
    Layout(w, 3, false, false, false, false);
    EXPECT_EQ(w->Private()->currentLayout->arrangement, HeaderArrangement::Forms);
    EXPECT_EQ(Text(Field(w, HeaderRow::To)), "ann@example.org");
    Layout(w, 3, true, true, false, false);
    EXPECT_EQ(Text(Field(w, HeaderRow::Cc)), "");
    EXPECT_EQ(Text(Field(w, HeaderRow::Bcc)), "hidden@example.org");
}

TEST_F(SendHeaderAreaTest, HeaderRowsFollowThePreference)
{
    SendWinC* w = NewWindow();
    w->Show();
    EXPECT_EQ(w->HeaderRows(), 1);
    SendPrefs().composeHeaderRows = 2;
    w->UpdateHeaderLayout();
    EXPECT_EQ(w->HeaderRows(), 2);
    Dimension one = 0, two = 0;
    // The new height reaches the widget through pending events, so they must run before XmNheight
    // is read.
    Settle();
    XtVaGetValues(Field(w, HeaderRow::Subject)->MainWidget(), XmNheight, &two, nullptr);
    SendPrefs().composeHeaderRows = 1;
    w->UpdateHeaderLayout();
    Settle();
    XtVaGetValues(Field(w, HeaderRow::Subject)->MainWidget(), XmNheight, &one, nullptr);
    // The margin of 5 pixels asks for a real extra text row, not a small change in borders or
    // spacing.
    EXPECT_GT(two, one + 5);
    SendPrefs().composeHeaderRows = 1;
}

}  // namespace
