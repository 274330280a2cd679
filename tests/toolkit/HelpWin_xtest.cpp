// The help windows on a private X server: which window a request opens,
// the not-found texts, the index's selection and stepping, and editing a
// card through to the file.
#include "tests/support/DialogTestApp.h"

#include "shell/CreateTextField.h"
#include "richtext/MimeRichTextC.h"
#include "shell/ModalQuery.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/FixedSizeWidget.h"
#include "toolkit/HelpC.h"

#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The directory of the help files the running case wrote.  A case that
// writes files of its own starts a fresh one; the last one goes with the
// process, also when a refused claim ends it.
std::string dir;

void RemoveDir()
{
    if (!dir.empty())
        std::system(("rm -rf '" + dir + "'").c_str());
    dir.clear();
}

void FreshDir()
{
    static bool removalSet = false;
    if (!removalSet)
        removalSet = std::atexit(RemoveDir) == 0;
    RemoveDir();
    char pattern[] = "/tmp/helpwin.XXXXXX";
    dir = mkdtemp(pattern);
}

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

const char* const firstDb = "[CARD] alpha\n[TITLE] Alpha card\nThe alpha text.\n"
                            "[CARD] shared\n[TITLE] Shared first\nFrom the first file.\n"
                            "[CARD] wordglo\n[TITLE] A word\nWhat the word means.\n";
const char* const secondDb = "[CARD] shared\n[TITLE] Shared second\nFrom the second file.\n"
                             "[CARD] beta\n[TITLE] Beta card\nThe beta text.\n"
                             "[CARD] gamma\n[TITLE] Gamma card\nThe gamma text.\n";

// Starts the application with the two databases (or the names given) and
// the extra resource lines, and returns its help manager.
HelpC* StartHelp(const std::string& files = "", const std::vector<std::string>& words = {},
                 const std::vector<std::string>& extra = {})
{
    if (dir.empty())
        FreshDir();
    std::string names = files.empty()
                            ? WriteFile("one.hlp", firstDb) + " " + WriteFile("two.hlp", secondDb)
                            : files;
    std::vector<std::string> resources = {
        "*helpcardDbFiles: " + names, "*helpParent.helpcard: alpha",
        "*glossButton.helpcard: wordglo", "*sharedButton.helpcard: shared",
        "*lostButton.helpcard: nowhere"};
    resources.insert(resources.end(), extra.begin(), extra.end());
    StartApp(words, resources, dir);
    MergeProgramDefaults(vekApp->display);
    return static_cast<HelpC*>(vekApp->Help());
}

std::string TextValue(Widget text)
{
    char* value = XmTextGetString(text);
    std::string result(value);
    XtFree(value);
    return result;
}

Widget Child(Widget window, const char* name)
{
    Widget w = XtNameToWidget(window, name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A form "helpParent" with buttons that ask for help.
struct Requester {
    Requester()
    {
        shell = XtVaAppCreateShell("requester", "Requester", topLevelShellWidgetClass,
                                   vekApp->display, nullptr);
        form = XtCreateManagedWidget("helpParent", xmFormWidgetClass, shell, nullptr, 0);
        for (const char* name : {"plainButton", "glossButton", "sharedButton", "lostButton"})
            buttons.push_back(
                XtCreateManagedWidget(name, xmPushButtonWidgetClass, form, nullptr, 0));
        XtRealizeWidget(shell);
    }
    Widget shell;
    Widget form;
    std::vector<Widget> buttons;
};

TEST(HelpWin, RequestsOpenTheWindowTheirCardAsksFor)
{
    HelpC* help = StartHelp();
    ASSERT_EQ(help->DbFileCount(), 2u);
    Requester requester;
    // No helpcard of its own: the nearest ancestor's.
    help->ShowHelp(requester.buttons[0], "helpcard", requester.buttons[0]);
    ASSERT_NE(help->HelpWin(), nullptr);
    EXPECT_TRUE(XtIsManaged(help->HelpWin()));
    EXPECT_EQ(TextValue(Child(help->HelpWin(), "*helpText")), "The alpha text.\n");
    EXPECT_EQ(ResourceText(Child(help->HelpWin(), "*helpTitle"), XmNlabelString), "Alpha card");
    Widget transientFor = nullptr;
    XtVaGetValues(XtParent(help->HelpWin()), XtNtransientFor, &transientFor, nullptr);
    EXPECT_EQ(transientFor, requester.shell);

    help->ShowHelp(requester.buttons[1], "helpcard", nullptr);
    ASSERT_NE(help->GlossWin(), nullptr);
    EXPECT_EQ(TextValue(Child(help->GlossWin(), "*glossText")), "What the word means.\n");
    // The first database in the list wins.
    help->ShowHelp(requester.buttons[2], "helpcard", nullptr);
    EXPECT_EQ(TextValue(Child(help->HelpWin(), "*helpText")), "From the first file.\n");

    help->ShowHelp(requester.buttons[3], "helpcard", nullptr);
    EXPECT_EQ(TextValue(Child(help->HelpWin(), "*helpText")),
              "I could not find the help card \"nowhere\" for the widget \"lostButton\"\n"
              "in any of the help files:\n   " +
                  dir + "/one.hlp\n   " + dir + "/two.hlp\n");
    EXPECT_EQ(help->CurrentCard(), nullptr);
    help->ShowHelp(requester.buttons[3], "contextHelp", nullptr);
    EXPECT_EQ(TextValue(Child(help->HelpWin(), "*helpText")),
              "I could not find a \"contextHelp\" resource for the widget \"lostButton\"");

    // The requester goes: the window is handed back to the application.
    help->ShowCard(help->FindCard("alpha"), requester.buttons[0]);
    XtDestroyWidget(requester.shell);
    Settle();
    XtVaGetValues(XtParent(help->HelpWin()), XtNtransientFor, &transientFor, nullptr);
    EXPECT_EQ(transientFor, vekApp->appShell);
}

TEST(HelpWin, OneDatabaseIsNamedInTheNotFoundText)
{
    FreshDir();
    HelpC* help = StartHelp(WriteFile("only.hlp", firstDb));
    Requester requester;
    help->ShowHelp(requester.buttons[3], "helpcard", nullptr);
    EXPECT_EQ(TextValue(Child(help->HelpWin(), "*helpText")),
              "I could not find the help card \"nowhere\" for the widget \"lostButton\"\n"
              "in the help file: " +
                  dir + "/only.hlp");
}

TEST(HelpWin, TheIndexSelectsTheCardOnScreenAndSteps)
{
    HelpC* help = StartHelp();
    help->ShowCard(help->FindCard("beta"), nullptr);
    help->ShowIndex(help->HelpWin());
    ASSERT_NE(help->IndexWin(), nullptr);
    Widget list = Child(help->IndexWin(), "*indexList");
    int* selected = nullptr;
    int count = 0;
    ASSERT_TRUE(XmListGetSelectedPos(list, &selected, &count));
    ASSERT_EQ(count, 1);
    // Three cards of the first file, then the second file's in title order.
    EXPECT_EQ(selected[0], 4);
    XtFree(reinterpret_cast<char*>(selected));
    Settle();
    SaveScreenshot(vekApp->display, "help-index");

    Widget next = Child(help->IndexWin(), "nextPB");
    XtCallCallbacks(next, XmNactivateCallback, nullptr);
    EXPECT_EQ(help->CurrentCard(), help->FindCard("gamma"));
    XtCallCallbacks(next, XmNactivateCallback, nullptr);
    EXPECT_STREQ(help->CurrentCard()->title.data, "Shared second");
    EXPECT_FALSE(XtIsSensitive(next));
    XtCallCallbacks(Child(help->IndexWin(), "prevPB"), XmNactivateCallback, nullptr);
    EXPECT_EQ(help->CurrentCard(), help->FindCard("gamma"));
    // A glossary card ("A word" sorts first) opens the glossary window from
    // the index too.
    help->ShowIndexEntry(1);
    EXPECT_EQ(help->CurrentCard(), help->FindCard("wordglo"));
    EXPECT_TRUE(XtIsManaged(help->GlossWin()));
}

int answer = QUERY_OK;
int Answer(Widget, void*)
{
    return answer;
}

TEST(HelpWin, EditingACardReachesTheFileAndTheWindowsSurviveTheSave)
{
    FreshDir();
    std::string path = WriteFile("edit.hlp", firstDb);
    HelpC* help = StartHelp(path, {"-editHelp"});
    ASSERT_TRUE(help->Editable());
    SetQueryResponder(Answer, nullptr);
    help->ShowCard(help->FindCard("alpha"), nullptr);
    Widget window = help->HelpWin();
    EXPECT_EQ(TextValue(Child(window, "*nameTF")), "alpha");
    EXPECT_FALSE(help->Modified());
    Settle();
    SaveScreenshot(vekApp->display, "help-edit");

    Widget text = Child(window, "*helpText");
    XmTextSetString(text, const_cast<char*>("Edited alpha.\n"));
    EXPECT_TRUE(help->Modified());
    // Cancel keeps the card on screen and the edit.
    answer = QUERY_CANCEL;
    help->ShowCard(help->FindCard("alpha"), nullptr);
    EXPECT_EQ(TextValue(text), "Edited alpha.\n");
    EXPECT_TRUE(help->Modified());

    answer = QUERY_OK;
    XtCallCallbacks(Child(window, "*fileSavePB"), XmNactivateCallback, nullptr);
    EXPECT_FALSE(help->Modified());
    EXPECT_FALSE(help->HasPendingEdits());
    EXPECT_NE(ReadFile(path).find("[CARD] alpha\n[TITLE] Alpha card\nEdited alpha.\n"),
              std::string::npos);
    // The card on screen is found again in the database read anew, and the
    // index made again answers its Help button.
    ASSERT_NE(help->CurrentCard(), nullptr);
    EXPECT_STREQ(help->CurrentCard()->name.data, "alpha");
    help->ShowIndex(window);
    XtCallCallbacks(help->IndexWin(), XmNhelpCallback, nullptr);
    Widget onHelp = Child(help->IndexWin(), "*indexHelpWin");
    EXPECT_EQ(ResourceText(onHelp, XmNmessageString).find("Pick a title"), 0u);

    // A name typed that no database has clears the fields.
    Widget name = Child(window, "*nameTF");
    XmTextSetString(name, const_cast<char*>("  brandnew "));
    XtCallCallbacks(name, XmNactivateCallback, nullptr);
    EXPECT_EQ(help->CurrentCard(), nullptr);
    EXPECT_EQ(TextValue(text), "");
    // A new card with one database loaded goes to it without a question.
    XmTextSetString(Child(window, "*helpTitle"), const_cast<char*>("Brand new"));
    XmTextSetString(text, const_cast<char*>("New text.\n"));
    XtCallCallbacks(Child(window, "*fileSavePB"), XmNactivateCallback, nullptr);
    EXPECT_NE(ReadFile(path).find("[CARD] brandnew\n[TITLE] Brand new\nNew text.\n"),
              std::string::npos)
        << ReadFile(path);
    SetQueryResponder(nullptr, nullptr);
}

const char* const richDb =
    "[CARD] linked\n[TITLE] Linked card\n"
    "<x-link><param>wordglo</param>word</x-link> and <x-link><param>missingglo</param>gone"
    "</x-link> in <bold>bold</bold>.\n"
    "[CARD] wordglo\n[TITLE] A word\nWhat <italic>the</italic> word means.\n";

// The rich pane named name in window, shown.
MimeRichTextC* RichPane(Widget window, const char* name)
{
    Widget area = XtNameToWidget(window, (std::string("*") + name + "*richTextArea").c_str());
    EXPECT_NE(area, nullptr) << name;
    MimeRichTextC* pane = area ? MimeRichTextC::FromArea(area) : nullptr;
    for (int i = 0; pane && i < 200 && !pane->priv->realized; ++i)
        Settle();
    return pane;
}

// A Ctrl-click on the first line's run, as the user follows a link.
void FollowRun(MimeRichTextC* pane, int run)
{
    RichScreenP* p = pane->priv;
    ScreenPosC at(p->softLines, TextPosC(p->firstLine, run, 1));
    XEvent e = {};
    e.xbutton.type = ButtonPress;
    e.xbutton.display = vekApp->display;
    e.xbutton.window = XtWindow(pane->TextArea());
    e.xbutton.x = at.x - p->scrollX + 2;
    e.xbutton.y = at.softLine->y - p->scrollY + 2;
    e.xbutton.state = ControlMask;
    XtCallActionProc(pane->TextArea(), "MimeRichTextC-follow-url", &e, nullptr, 0);
}

std::string Enriched(MimeRichTextC* pane, RichForm form = RichForm::Enriched)
{
    StringC out;
    pane->GetString(out, form);
    return out.data ? out.data : "";
}

TEST(HelpWin, RichCardsLinkToTheGlossaryAndAreEditedAsEnriched)
{
    FreshDir();
    std::string path = WriteFile("rich.hlp", richDb);
    // No colour names: a colour goes out in its "#" form on every host.
    HelpC* help = StartHelp(path, {"-editHelp"},
                            {"*helpWin.enrichedText: True", "*glossWin.enrichedText: True",
                             "*rgbFilePath: /nonexistent/rgb.txt"});
    SetQueryResponder(Answer, nullptr);
    answer = QUERY_OK;
    HelpCardC* linked = help->FindCard("linked");
    help->ShowCard(linked, nullptr);
    Widget window = help->HelpWin();
    EXPECT_EQ(XtNameToWidget(window, "*helpText"), nullptr);
    MimeRichTextC* pane = RichPane(window, "richText");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsEditable());
    EXPECT_EQ(Enriched(pane, RichForm::Plain), "word and gone in bold.");
    EXPECT_FALSE(help->Modified());
    for (const char* menu : {"*editCB", "*justCB", "*indentCB", "*colorCB"})
        EXPECT_NE(XtNameToWidget(window, menu), nullptr) << menu;

    // A menu entry styles the selection, and the card is then changed.
    RichScreenP* p = pane->priv;
    TextLineC* line = p->firstLine;
    pane->SetSelection(TextPosC(line, 1, 1), TextPosC(line, 1, 4));
    XtCallCallbacks(XtNameToWidget(window, "*editItalicPB"), XmNactivateCallback, nullptr);
    EXPECT_NE(Enriched(pane).find("<Italic>and</Italic>"), std::string::npos) << Enriched(pane);
    EXPECT_TRUE(help->Modified());
    XtCallCallbacks(XtNameToWidget(window, "*colorRedPB"), XmNactivateCallback, nullptr);
    EXPECT_NE(Enriched(pane).find("<X-Color><Param>#ffff00000000</Param><Italic>and"),
              std::string::npos)
        << Enriched(pane);
    Settle();
    SaveScreenshot(vekApp->display, "help-rich-edit");

    // The link opens its card in the glossary, also rich.
    FollowRun(pane, 0);
    ASSERT_NE(help->GlossWin(), nullptr);
    EXPECT_TRUE(XtIsManaged(help->GlossWin()));
    EXPECT_EQ(help->CurrentCard(), help->FindCard("wordglo"));
    MimeRichTextC* gloss = RichPane(help->GlossWin(), "glossRichText");
    ASSERT_NE(gloss, nullptr);
    EXPECT_FALSE(gloss->IsEditable());
    EXPECT_EQ(Enriched(gloss), "What <Italic>the</Italic> word means.");
    Settle();
    SaveScreenshot(vekApp->display, "help-rich-glossary");

    // A link to a card no database has says so.
    CapturingReporter reporter;
    int gone = -1;
    for (int r = 0; r < line->runs.Count() && gone < 0; ++r)
        if (const StringC* link = line->Run(r)->state->link.get())
            if (link->Equals(CharSpanC("missingglo")))
                gone = r;
    ASSERT_GE(gone, 0);
    FollowRun(pane, gone);
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text,
              "I could not find the glossary help card \"missingglo\"\nin the help file: " + path);

    // The help window's card, not the glossary's, takes the edit.
    XtCallCallbacks(XtNameToWidget(window, "*fileSavePB"), XmNactivateCallback, nullptr);
    std::string saved = ReadFile(path);
    EXPECT_NE(saved.find("[TITLE] Linked card\n<X-Link><Param>wordglo</Param>word</X-Link>"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("<Italic>and</Italic>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[TITLE] A word\nWhat <italic>the</italic> word means.\n"),
              std::string::npos)
        << saved;
    SetQueryResponder(nullptr, nullptr);
}

TEST(HelpWin, RichMessageTextsAreNeverReadAsMarkup)
{
    HelpC* help = StartHelp("", {}, {"*helpWin.enrichedText: True"});
    Requester requester;
    help->ShowHelp(requester.buttons[3], "helpcard", nullptr);
    MimeRichTextC* pane = RichPane(help->HelpWin(), "richText");
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->IsEditable());
    EXPECT_EQ(Enriched(pane, RichForm::Plain).rfind("I could not find the help card \"nowhere\"", 0),
              0u);
    EXPECT_EQ(XtNameToWidget(help->HelpWin(), "*editCB"), nullptr);
    Settle();
    SaveScreenshot(vekApp->display, "help-rich-view");
}

}  // namespace
