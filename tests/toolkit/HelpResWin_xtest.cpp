// The help-resource editor on a private X server: how resource lines reach
// widgets, the rows and fields of a picked window, edits, and the saved
// help-resource file with its values merged into the running program.
#include "tests/support/DialogTestApp.h"

#include "shell/ModalQuery.h"
#include "tests/support/FixedSizeWidget.h"
#include "toolkit/HelpResEntryC.h"
#include "toolkit/HelpResWinC.h"
#include "toolkit/VBoxC.h"

#include <X11/Shell.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A dialog shell "dlg" with a form holding a button and a label.
struct Tree {
    // Needs StartApp to have run, since the shell hangs off vekApp->appShell. The button comes
    // before the label, whose top attachment names it, and the form is managed last so that it is
    // laid out with both children in place.
    Tree()
    {
        shell = XtVaCreatePopupShell("dlg", xmDialogShellWidgetClass, vekApp->appShell, XmNwidth,
                                     200, XmNheight, 100, nullptr);
        form = XtCreateWidget("form", xmFormWidgetClass, shell, nullptr, 0);
        button = XtCreateManagedWidget("btn", xmPushButtonWidgetClass, form, nullptr, 0);
        label = XtVaCreateManagedWidget("lbl", xmLabelWidgetClass, form, XmNtopAttachment,
                                        XmATTACH_WIDGET, XmNtopWidget, button, nullptr);
        XtManageChild(form);
    }
    Widget shell, form, button, label;
};

// Motif hands out a copy of the field's text that the caller must free, so it is copied into the
// string before XtFree.
std::string Text(Widget field)
{
    char* value = XmTextFieldGetString(field);
    std::string text(value);
    XtFree(value);
    return text;
}

TEST(HelpResEntry, LinesReachWidgetsByNameAlongTheirAncestors)
{
    StartApp();
    Tree tree;
    // The distance counts the parents climbed from the target to the widget the line names. For
    // "*contextHelp" that is button, form, dlg, application shell: 3. "*dlg.btn" fails because a
    // dot allows no level between the two names and the form lies there; "*XmPushButton" fails
    // because a widget's class is not taken for its name.
    struct Case {
        const char* line;
        Widget* target;
        Widget* named;  // null: no match
        int distance;
    } cases[] = {
        {"*btn.helpcard:\ta", &tree.button, &tree.button, 0},
        {"*form*helpcard:\tb", &tree.button, &tree.form, 1},
        {"*form*helpcard:\tb", &tree.form, &tree.form, 0},
        {"*dlg.form.btn.helpcard:\tc", &tree.button, &tree.button, 0},
        {"Quorvel*dlg*btn.helpcard:\td", &tree.button, &tree.button, 0},
        {"*dlg.btn.helpcard:\te", &tree.button, nullptr, 0},
        {"*XmPushButton.helpcard:\tf", &tree.button, nullptr, 0},
        {"*lbl.helpcard:\tg", &tree.button, nullptr, 0},
        {"*contextHelp:\th", &tree.button, &vekApp->appShell, 3},
    };
    for (const Case& c : cases) {
        HelpResEntryC entry{CharSpanC(c.line)};
        HelpResMatchC match = entry.Matches(*c.target);
        // Without a match only the null entry counts; the row's distance of 0 is a filler and is
        // not compared.
        if (!c.named) {
            EXPECT_EQ(match.entry, nullptr) << c.line;
            continue;
        }
        EXPECT_EQ(match.widget, *c.named) << c.line;
        EXPECT_EQ(match.distance, c.distance) << c.line;
    }
    // The value loses the blanks at both ends. The path stops before the last binding, which
    // Binding() returns by itself.
    HelpResEntryC entry{CharSpanC("*form*helpcard:   spaced value  ")};
    EXPECT_STREQ(StringC(entry.Value()).data, "spaced value");
    EXPECT_STREQ(StringC(entry.WidgetPath()).data, "*form");
    EXPECT_EQ(entry.Binding(), '*');
    // The nearer widget wins, the earlier line on a tie.
    HelpResEntryListC list;
    for (const char* line : {"*form*helpcard: far", "*btn.helpcard: near", "*btn.helpcard: later"})
        list.push_back(std::make_unique<HelpResEntryC>(CharSpanC(line)));
    // Seen from the button the three lines lie at distances 1, 0 and 0, so the second beats the
    // first by nearness and the third by order.
    EXPECT_EQ(BestMatch(list, tree.button).entry, list[1].get());
}

struct Answers {
    std::string fileName;
    int answer = QUERY_OK;
};

// Stands in for the user at each modal query. Only the file name dialog gets text put into it; any
// other query just receives the stored answer.
int Respond(Widget dialog, void* data)
{
    auto* answers = static_cast<Answers*>(data);
    if (std::string(XtName(dialog)) == "fileNameWin")
        XmTextFieldSetString(XmSelectionBoxGetChild(dialog, XmDIALOG_TEXT),
                             const_cast<char*>(answers->fileName.c_str()));
    return answers->answer;
}

// One continuous session: the edits made along the way stay pending until the save, so moving or
// dropping a step changes what the later checks find.
TEST(HelpResWin, EditsShowInTheRowsAndAreSavedAndMerged)
{
    StartApp({"-editHelp"},
             {"Quorvel*dlg*form*contextHelp: formCard", "Quorvel*btn.helpcard: buttonCard",
              "Quorvel*btn.quickHelp: Press it"});
    MergeProgramDefaults(vekApp->display);
    Tree tree;
    XtPopup(tree.shell, XtGrabNone);
    HelpResWinC window(vekApp->appShell);
    window.Show();
    Settle();
    window.ParseResourceDb();
    window.LoadTreeOf(tree.button);
    Settle();
    ASSERT_EQ(window.ShownRecord()->widget, tree.button);
    EXPECT_EQ(window.WidgetBox()->AllItems().Size(), 4u);  // shell, form, button, label
    // Field 0 is quickHelp, 1 contextHelp and 2 helpcard. The button has no contextHelp line of
    // its own, so field 1 shows the form's value, and its name field the form's path.
    EXPECT_EQ(Text(window.ValueField(0)), "Press it");
    EXPECT_EQ(Text(window.ValueField(1)), "formCard");
    EXPECT_EQ(Text(window.NameField(1)), "Quorvel*dlg*form");
    EXPECT_EQ(Text(window.ValueField(2)), "buttonCard");
    SaveScreenshot(vekApp->display, "helpres");

    // A label has no help card of its own to edit.
    window.ShowWidget(tree.label);
    EXPECT_EQ(Text(window.ValueField(2)), "N/A");
    // Starts as True so that the check below can pass only if the widget really reports False.
    Boolean editable = True;
    XtVaGetValues(window.ValueField(2), XmNeditable, &editable, nullptr);
    EXPECT_FALSE(editable);

    // An edit on the form reaches its children as inherited.
    window.ShowWidget(tree.form);
    // Setting the text from the program also runs the field's value-changed callbacks, so the edit
    // is there at once, without a pass through the event loop.
    XmTextFieldSetString(window.ValueField(1), const_cast<char*>("newFormCard"));
    ASSERT_EQ(window.Edits(1).size(), 1u);
    EXPECT_STREQ(window.Edits(1)[0]->Line().data, "Quorvel*dlg*form*contextHelp:\tnewFormCard");
    window.ShowWidget(tree.label);
    EXPECT_EQ(Text(window.ValueField(1)), "newFormCard");
    EXPECT_STREQ(window.ShownRecord()->item->Field(1).data, "Inherit");
    EXPECT_EQ(window.ShownRecord()->item->FieldList().Size(), 6u);
    // Typing the database's value back takes the edit away.
    window.ShowWidget(tree.button);
    XmTextFieldSetString(window.ValueField(0), const_cast<char*>("Press me"));
    XmTextFieldSetString(window.ValueField(0), const_cast<char*>("Press it"));
    EXPECT_TRUE(window.Edits(0).empty());
    // Left pending on purpose: the save then has edits of two different resources on two widgets
    // to write.
    XmTextFieldSetString(window.ValueField(2), const_cast<char*>("otherCard"));

    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/helpres.XXXXXX";
    std::string dir = mkdtemp(pattern);
    Answers answers{dir + "/help.res"};
    SetQueryResponder(Respond, &answers);
    ASSERT_TRUE(window.SaveResources());
    // The responder holds a pointer to the local answers, so it is taken away before they go out
    // of scope.
    SetQueryResponder(nullptr, nullptr);
    std::ifstream in(answers.fileName);
    std::ostringstream saved;
    saved << in.rdbuf();
    const std::string dashes = "!--------------------------------------------------\n";
    std::string text = saved.str();
    EXPECT_NE(text.find("\n" + dashes + "! Context Help\n" + dashes + "\n"), std::string::npos);
    EXPECT_NE(text.find(dashes + "Quorvel*dlg*form*contextHelp:\tnewFormCard\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(dashes + "Quorvel*btn.helpcard:\totherCard\n"), std::string::npos) << text;
    // The edit replaces the database's line for the button; the old value must not be written
    // beside it.
    EXPECT_EQ(text.find("buttonCard"), std::string::npos) << text;
    EXPECT_TRUE(window.Edits(1).empty());
    char* type = nullptr;
    XrmValue value;
    // Xrm wants the full name and the full class, with one component per level in both. The merged
    // line starts with the class Quorvel, which matches at the first level, and its loose bindings
    // cover the rest.
    ASSERT_TRUE(XrmGetResource(XrmGetDatabase(vekApp->display), "quorvel.dlg.form.contextHelp",
                               "Quorvel.XmDialogShell.XmForm.ContextHelp", &type, &value));
    EXPECT_STREQ(static_cast<char*>(value.addr), "newFormCard");

    // A window that goes takes its rows along; stepping goes on.
    XtDestroyWidget(tree.shell);
    Settle();
    EXPECT_EQ(window.WidgetBox()->AllItems().Size(), 0u);
    EXPECT_EQ(window.ShownRecord(), nullptr);
    // No record is shown any more, so this checks that Next copes with having no current row;
    // returning normally is the whole test.
    XtCallCallbacks(XtNameToWidget(window.AppForm(), "*nextPB"), XmNactivateCallback, nullptr);
}

}  // namespace
