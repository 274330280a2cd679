// The print window and its print jobs in the running application, with a
// recorder as the print command: the serial file with its banners, one run
// per message in parallel, which command runs, the files' mode and removal,
// and the refusal and failure reports.
#include "tests/support/RecorderAppTest.h"

#include "app/MainWinP.h"
#include "app/PrintWinC.h"
#include "content/MsgPartC.h"
#include "proc/ForkIt.h"
#include "mailstore/FolderListC.h"
#include "mailstore/FolderPrefC.h"
#include "windows/FetchProcC.h"
#include "tests/support/Screenshot.h"

#include <Xm/ToggleB.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sys/resource.h>

namespace {

const char* const ftpPassword = "pa ss'w\"d";

class PrintWinTest : public RecorderAppTest {
protected:
    void Start(int count, const std::string& rcLines = "")
    {
        RecorderAppTest::Start(count,
                               "Quorvel*printCommand:\t" + Path("recorder") + "\n" + rcLines);
        win = new PrintWinC(app->MainWin()->Shell());
    }

    void Print()
    {
        win->Show();
        win->DoPrint();
    }

    Widget Part(const char* name) const
    {
        return XtNameToWidget(win->Shell(), (std::string("*") + name).c_str());
    }

    void Choose(const char* toggle) { XmToggleButtonSetState(Part(toggle), True, True); }

    // Runs the event loop until done() holds, for at most 30 s (a ceiling
    // against a hang).
    bool WaitUntil(const std::function<bool()>& done)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // That many print runs have written what they got and no retrieval
    // is running.
    bool Printed(size_t runs) const
    {
        std::vector<std::string> texts = Records();
        return texts.size() == runs && PendingFetches().empty() &&
               std::none_of(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.empty(); });
    }

    // The retrieval command of the mailcap files: "fetch" notes in a new
    // "fetch." file of "rec" its arguments, the target's mode in place of
    // the target's name, and a mail-server request; any other body arrives
    // in the target as "fetched NAME".
    std::string Fetcher()
    {
        Write("fetch", "#!/bin/sh\n"
                       "out=$(mktemp \"$REC/fetch.XXXXXX\")\n"
                       "access=$1 target=$2 name=$5\n"
                       "printf '%s\\n' \"$access\" > \"$out\"\n"
                       "stat -c '%a %F' \"$target\" >> \"$out\"\n"
                       "shift 2; printf '%s\\n' \"$@\" >> \"$out\"\n"
                       "if [ \"$access\" = mail-server ]; then cat \"$target\" >> \"$out\";\n"
                       "else echo \"fetched $name\" > \"$target\"; fi\n");
        chmod(Path("fetch").c_str(), 0755);
        return "message/external-body; " + Path("fetch") +
               " \"%{access-type}\" %s \"%{site}\" \"%{directory}\" \"%{name}\" "
               "\"%{server}\" \"%{ruser}\" \"%{rpwd}\"\n";
    }

    std::vector<std::string> Fetched() const
    {
        std::vector<std::string> texts;
        for (const std::string& name : Entries("rec", "fetch."))
            texts.push_back(Read(Path("rec/" + name)));
        return texts;
    }

    // Answers each named dialog by setting the toggle named for it before
    // OK, "cancel" by Cancel; the log-in with a user and a password.
    void AnswerWith(const std::map<std::string, std::string>& choices)
    {
        respond = [this, choices](Widget dialog) {
            std::string name = XtName(dialog);
            SaveScreenshot(("print-" + name).c_str());
            auto found = choices.find(name);
            if (found != choices.end() && found->second == "cancel")
                return static_cast<int>(QUERY_CANCEL);
            if (name == "loginWin")
                return LogIn(dialog);
            if (found == choices.end())
                return 0;
            Widget toggle = XtNameToWidget(dialog, ("*" + found->second).c_str());
            EXPECT_NE(toggle, nullptr) << found->second;
            if (toggle)
                XmToggleButtonSetState(toggle, True, True);
            return 0;
        };
    }

    static int LogIn(Widget login)
    {
        XmTextFieldSetString(XtNameToWidget(login, "*nameTF"), const_cast<char*>("ann"));
        Widget pass = XtNameToWidget(login, "*passTF");
        for (char c : std::string(ftpPassword)) {
            char one[2] = {c, 0};
            XmTextPosition end = XmTextFieldGetLastPosition(pass);
            XmTextFieldReplace(pass, end, end, one);
        }
        return 0;
    }

    PrintWinC* win = nullptr;
};

// A multipart/mixed message of those parts; each part text is the
// "--bb" line and what follows it.
std::string MimeMsg(const std::string& subject, const std::string& parts)
{
    return "From sender@example.org Mon Dec 14 11:00:00 2026\n"
           "From: m@example.org\nSubject: " +
           subject +
           "\nMIME-Version: 1.0\n"
           "Content-Type: multipart/mixed; boundary=bb\n\n" +
           parts + "--bb--\n\n";
}

// A text part; its last newline belongs to the next boundary line.
std::string TextPart(const std::string& type, const std::string& body)
{
    return "--bb\nContent-Type: " + type + "\n\n" + body + "\n";
}

std::string GifPart(const std::string& name)
{
    return "--bb\nContent-Type: image/gif; name=" + name +
           "\nContent-Transfer-Encoding: base64\n\nR0lGODlhAQABAA==\n";
}

std::string ExternalPart(const std::string& params, const std::string& body = "")
{
    return "--bb\nContent-Type: message/external-body; " + params +
           "\n\nContent-Type: text/plain\n\n" + body + "\n";
}

// Plain and enriched alternatives; the enriched one chosen for printing
// lacks its last newline.
const std::string alternativePart =
    "--bb\nContent-Type: multipart/alternative; boundary=aa\n\n"
    "--aa\nContent-Type: text/plain\n\nplain version\n"
    "--aa\nContent-Type: text/enriched\n\n<bold>rich</bold> version\n"
    "--aa--\n";
const std::string gifData("GIF89a\x01\x00\x01\x00", 10);

TEST_F(PrintWinTest, SerialIsOneFileWithTheBannerBeforeEachMessage)
{
    Start(3, "Quorvel*printWin.messageBanner:\t== %fromaddr ==\\n\n");
    win->ShowOrderFrame();
    win->Show();
    Settle();
    SaveScreenshot("print-window");
    Select({3, 1});
    Choose("ordSerialTB");
    Choose("hdrNoneTB");
    Print();
    ASSERT_TRUE(WaitForRuns(1)) << ::testing::PrintToString(reports);
    EXPECT_EQ(Records(), std::vector<std::string>{
                             "== s3@example.org ==\nBody 3.\n\n== s1@example.org ==\nBody 1.\n\n"});
    EXPECT_TRUE(Has(1, MSG_PRINTED) && Has(3, MSG_PRINTED));
    EXPECT_FALSE(Has(2, MSG_PRINTED));
    EXPECT_EQ(InfoLine(), "Messages sent to printer");
    EXPECT_FALSE(win->IsShown());
    EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
}

TEST_F(PrintWinTest, ParallelIsOneFileAndRunPerMessageWithoutAStatusLine)
{
    Start(3);
    Select({1, 2});
    Choose("hdrAllTB");
    Print();
    ASSERT_TRUE(WaitForRuns(2));
    std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].find("X-Hidden: h1"), std::string::npos) << records[0];
    EXPECT_EQ(records[0].find("Status:"), std::string::npos) << records[0];
    EXPECT_NE(records[1].find("Subject: Number 2"), std::string::npos) << records[1];
    EXPECT_TRUE(Has(1, MSG_PRINTED) && Has(2, MSG_PRINTED));
}

// Which command prints: the field once the user changed it to something,
// else the mailcap entry's print command for text/plain, else printCommand.
TEST_F(PrintWinTest, TheEditedFieldThenTheMailcapEntryThenThePreference)
{
    Start(1);
    Write("viaMailcap", "#!/bin/sh\nexec " + Path("recorder") + " \"$@\" mailcap\n");
    chmod(Path("viaMailcap").c_str(), 0755);
    Write("mailcap", "text/plain; cat %s; print=" + Path("viaMailcap") + " %s\n");
    EXPECT_EQ(std::string(win->PrintCommandFor(PrintOutput::Plain).data),
              Path("viaMailcap") + " %s");
    Write("mailcap", "text/plain; cat %s\n");
    EXPECT_EQ(std::string(win->PrintCommandFor(PrintOutput::Plain).data), Path("recorder"));

    Select({1});
    std::string typed = "  " + Path("recorder") + " %s ";
    XmTextFieldSetString(Part("cmdTF"), const_cast<char*>(typed.c_str()));
    Print();
    ASSERT_TRUE(WaitForRuns(1)) << ::testing::PrintToString(reports);
    EXPECT_EQ(Read(Path("rec/modes")), "600 regular file\n");
    EXPECT_EQ(InfoLine(), "Message sent to printer");
    XmTextFieldSetString(Part("cmdTF"), const_cast<char*>(" "));
    EXPECT_EQ(std::string(win->PrintCommandFor(PrintOutput::Plain).data), Path("recorder"));
}

TEST_F(PrintWinTest, AFailedRunIsReportedAndTheMessageStaysPrinted)
{
    Start(4);
    Select({});
    Print();
    EXPECT_EQ(reports, std::vector<std::string>{"Please select the messages to print."});
    EXPECT_TRUE(win->IsShown());
    reports.clear();

    setenv("FAIL", "1", 1);
    Select({4});
    Print();
    ASSERT_TRUE(WaitForRuns(1));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("Message 4 not printed.\n", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("refused by recorder"), std::string::npos) << reports[0];
    EXPECT_TRUE(Has(4, MSG_PRINTED));
    unsetenv("FAIL");
}

}  // namespace

namespace {

// At the exit a going dialog ends the fetches still running, and only when
// the program is leaving.
TEST_F(PrintWinTest, AtTheExitRunningFetchesAreTerminated)
{
    Start(1);
    MsgPartC part;
    auto* record = new FetchProcC;
    record->part = &part;
    record->command = "sleep 30";
    ASSERT_GT(StartFetch(record), 0);
    auto* other = new PrintWinC(app->MainWin()->Shell());
    delete other;
    usleep(200000);
    Settle();
    EXPECT_EQ(PendingFetches().size(), 1u);
    app->SetExiting(true);
    delete win;
    win = nullptr;
    EXPECT_TRUE(WaitUntil([] { return PendingFetches().empty(); }));
    app->SetExiting(false);
}

}  // namespace

namespace {

// A MIME message with an enriched alternative, a plain part holding markup,
// a GIF attachment and a part whose name is hostile.
const char* const mimeMessage =
    "From sender@example.org Mon Dec 14 11:00:00 2026\n"
    "From: m@example.org\nSubject: Mixed <b>bold</b>\nMIME-Version: 1.0\n"
    "Content-Type: multipart/mixed; boundary=bb\n\n"
    "--bb\nContent-Type: multipart/alternative; boundary=aa\n\n"
    "--aa\nContent-Type: text/plain\n\nplain version\n"
    "--aa\nContent-Type: text/enriched\n\n<bold>rich</bold> version\n"
    "--aa--\n"
    "--bb\nContent-Type: text/plain\n\na <b> tag\n\nand a gap\n"
    "--bb\nContent-Type: text/html\n\n<p>html</p>\n"
    "--bb\nContent-Type: image/gif; name=\"$(touch P)'`touch P`;\\\"x.gif\"\n"
    "Content-Transfer-Encoding: base64\n\nR0lGODlhAQABAA==\n"
    "--bb--\n\n";

// The MIME message becomes one enriched document whose plain and html text
// is escaped, with a centred line for the picture; the picture then prints
// through its mailcap print command, which gets the name only as data.
TEST_F(PrintWinTest, MimeMessagePrintsAsOneEnrichedDocumentAndItsPicture)
{
    extraSpool = mimeMessage;
    Start(1);
    Write("mailcap", "text/plain; cat %s; copiousoutput\n"
                     "image/gif; xv %s; print=" +
                         Path("recorder") + " %s '%{name}' \"%{name}\" %{name}\n");
    Select({2});
    Choose("hdrNoneTB");
    Print();
    // The picture's data file stays with its part, so only the records
    // tell that both runs ended.
    EXPECT_TRUE(WaitUntil([this] {
        std::vector<std::string> texts = Records();
        return texts.size() == 2 && !texts[0].empty() && !texts[1].empty();
    }));
    std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], std::string("GIF89a\x01\x00\x01\x00", 10));
    EXPECT_EQ(records[0], "<bold>rich</bold> version\n"
                          "a <<b> tag\n\n\nand a gap\n"
                          "<<p>html<</p>\n"
                          "\n\n<center>(Included GIF Image: "
                          "$(touch P)'`touch P`;\\\"x.gif)\n\n(Printed separately)</center>\n\n");
    EXPECT_FALSE(access(Path("P").c_str(), F_OK) == 0);
    EXPECT_FALSE(access("P", F_OK) == 0);
    EXPECT_TRUE(Has(2, MSG_PRINTED));
}

}  // namespace

namespace {

// One MIME message printed as one document of each type, its parts asked
// about, retrieved through the mailcap's command and printed separately.
struct DocumentCase {
    const char* what;
    const char* headers;  // the header toggle
    std::string message;
    bool gifPrints;  // the mailcap gives pictures a print command
    std::map<std::string, std::string> choices;
    std::string document;
    std::vector<std::string> asked;
    std::string fetchArguments;  // and a mail-server request
    std::vector<std::string> separately;
    std::string lastReport;
};

const std::string notesParams = "site=ftp.example.org; directory=pub; name=notes.txt";

const DocumentCase documentCases[] = {
    {"EnrichedWithAnonFtp",
     "hdrNoneTB",
     MimeMsg("Enriched", alternativePart + TextPart("text/plain", "a <b> tag\n\nand a gap") +
                             GifPart("dot.gif") +
                             ExternalPart("access-type=anon-ftp; " + notesParams)),
     true,
     {},
     "<bold>rich</bold> version\n"
     "a <<b> tag\n\n\nand a gap\n"
     "\n\n<center>(Included GIF Image: dot.gif)\n\n(Printed separately)</center>\n\n"
     "\n\n<center>(Attached Text File: notes.txt)\n\n(Printed separately)</center>\n\n",
     {"printQueryWin", "getQueryWin"},
     "anon-ftp\n600 regular empty file\nftp.example.org\npub\nnotes.txt\n\n\n\n",
     {gifData, "fetched notes.txt\n"},
     "File \"notes.txt\" has arrived and will now be printed."},
    {"RichtextWithFtp",
     "hdrAllTB",
     MimeMsg("Rich <b>", TextPart("text/richtext", "<bold>rich</bold><nl>line two") +
                             TextPart("text/plain", "x < y\n\nz") + GifPart("dot.gif") +
                             ExternalPart("access-type=ftp; " + notesParams)),
     false,
     {},
     "From: m@example.org<nl>\nSubject: Rich <lt>b><nl>\nMIME-Version: 1.0<nl>\n"
     "Content-Type: multipart/mixed; boundary=bb<nl>\n"
     "<bold>rich</bold><nl>line two\n"
     "x <lt> y<nl>\n<nl>\nz<nl>\n"
     "<nl>\n<center>(Included GIF Image: dot.gif)<nl>\n(Not printable)</center><nl>\n<nl>\n"
     "<nl>\n<center>(Attached Text File: notes.txt)<nl>\n(Printed separately)</center>"
     "<nl>\n<nl>\n",
     {"getQueryWin", "loginWin"},
     "ftp\n600 regular empty file\nftp.example.org\npub\nnotes.txt\n\nann\n" +
         std::string(ftpPassword) + "\n",
     {"fetched notes.txt\n"},
     "File \"notes.txt\" has arrived and will now be printed."},
    {"PlainWithMailServer",
     "hdrNoneTB",
     MimeMsg("Plain",
             TextPart("text/plain", "just <text>") + GifPart("dot.gif") +
                 ExternalPart("access-type=mail-server; server=files@example.org; name=notes.txt",
                              "send notes.txt")),
     true,
     {{"printQueryWin", "printOneNoTB"}},
     "just <text>\n"
     "\n\t(Included GIF Image: dot.gif)\n\t(Not printed)\n\n"
     "\n\t(Attached Text File: notes.txt)\n\t(Printed separately)\n\n",
     {"printQueryWin", "getQueryWin", "sendQueryWin"},
     "mail-server\n600 regular file\n\n\nnotes.txt\nfiles@example.org\n\n\nsend notes.txt",
     {},
     "File \"notes.txt\" will arrive by mail at a later time."},
};

void PrintTo(const DocumentCase& c, std::ostream* out)
{
    *out << c.what;
}

class PrintDocumentTest : public PrintWinTest,
                          public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(PrintDocumentTest, PartsAreListedAskedAboutAndPrintedSeparately)
{
    const DocumentCase& c = GetParam();
    extraSpool = c.message;
    Start(0);
    std::string mailcap = "text/plain; cat %s; copiousoutput\n" + Fetcher();
    if (c.gifPrints)
        mailcap += "image/gif; xv %s; print=" + Path("recorder") + " %s\n";
    Write("mailcap", mailcap);
    AnswerWith(c.choices);
    Select({1});
    Choose(c.headers);
    Print();
    std::vector<std::string> expected = c.separately;
    expected.push_back(c.document);
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(WaitUntil([&] {
        return Printed(expected.size()) && !reports.empty() && reports.back() == c.lastReport;
    })) << ::testing::PrintToString(Records())
        << ::testing::PrintToString(reports);
    EXPECT_EQ(Records(), expected);
    EXPECT_EQ(Fetched(), std::vector<std::string>{c.fetchArguments});
    std::vector<std::string> questions(asked.begin(), asked.end() - 1);
    EXPECT_EQ(questions, c.asked);
    EXPECT_TRUE(Has(1, MSG_PRINTED));
    EXPECT_EQ(InfoLine(), "Message sent to printer");
    // Only a retrieved body stays, with its part; the others go as their
    // printing commands end, which under load may be after the last report.
    size_t staying = c.separately.empty() ? 0u : 1u;
    EXPECT_TRUE(WaitUntil([&] { return Entries("tmp", "prnt.").size() == staying; }))
        << ::testing::PrintToString(Entries("tmp", "prnt."));
}

INSTANTIATE_TEST_SUITE_P(Types, PrintDocumentTest, ::testing::ValuesIn(documentCases),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) {
                             return std::string(info.param.what);
                         });

}  // namespace

namespace {

// The first part question answered with an "all" choice answers every later
// question of the print, both kinds alike; Cancel prints nothing at all.
// Refusing the log-in of an ftp body cancels what is left of the print.
struct AnswerCase {
    const char* what;
    const char* answer;  // a toggle of the print question, or "cancel"
    const char* access;
    const char* login;    // the log-in's answer: null signs in
    const char* verdict;  // of every part line; null: nothing printed
    size_t runs;          // beside the document
    bool fetched;
    std::vector<std::string> asked;
    bool statusText;
};

const AnswerCase answerCases[] = {
    {"AllYes",
     "printAllYesTB",
     "anon-ftp",
     nullptr,
     "(Printed separately)",
     3,
     true,
     {"printQueryWin", "msgDialog"},
     true},
    {"AllNo",
     "printAllNoTB",
     "anon-ftp",
     nullptr,
     "(Not printed)",
     0,
     false,
     {"printQueryWin"},
     true},
    {"Cancel", "cancel", "anon-ftp", nullptr, nullptr, 0, false, {"printQueryWin"}, false},
    {"LoginRefused",
     "printAllYesTB",
     "ftp",
     "cancel",
     "(Printed separately)",
     2,
     false,
     {"printQueryWin", "loginWin"},
     false},
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.what;
}

class PrintAnswerTest : public PrintWinTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PrintAnswerTest, TheFirstAnswerDecidesTheRest)
{
    const AnswerCase& c = GetParam();
    extraSpool = MimeMsg(
        "Pictures", GifPart("a.gif") + GifPart("b.gif") +
                        ExternalPart(std::string("access-type=") + c.access + "; " + notesParams));
    Start(0);
    Write("mailcap", "image/gif; xv %s; print=" + Path("recorder") + " %s\n" + Fetcher());
    std::map<std::string, std::string> choices{{"printQueryWin", c.answer}};
    if (c.login)
        choices["loginWin"] = c.login;
    AnswerWith(choices);
    std::string before = InfoLine();
    Select({1});
    Choose("hdrNoneTB");
    Print();
    EXPECT_FALSE(win->IsShown());
    size_t runs = c.verdict ? c.runs + 1 : 0;
    ASSERT_TRUE(WaitUntil([&] { return Printed(runs) && asked.size() == c.asked.size(); }))
        << ::testing::PrintToString(asked);
    usleep(200000);
    Settle();
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(Fetched().size(), c.fetched ? 1u : 0u);
    EXPECT_EQ(InfoLine(), c.statusText ? "Message sent to printer" : before);
    EXPECT_EQ(Has(1, MSG_PRINTED), c.verdict != nullptr);
    std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), runs);
    if (!c.verdict) {
        EXPECT_TRUE(Entries("tmp", "").empty());
        return;
    }
    std::string verdict = std::string("\t") + c.verdict + "\n\n";
    EXPECT_EQ(records.front(), "\n\t(Included GIF Image: a.gif)\n" + verdict +
                                   "\n\t(Included GIF Image: b.gif)\n" + verdict +
                                   "\n\t(Attached Text File: notes.txt)\n" + verdict);
}

INSTANTIATE_TEST_SUITE_P(Answers, PrintAnswerTest, ::testing::ValuesIn(answerCases),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                             return std::string(info.param.what);
                         });

// Several messages, one MIME, become one enriched document, each after the
// banner with its variables (escaped, the banner's own markup kept); a
// cancelled question leaves no file behind and prints nothing.
TEST_F(PrintWinTest, SerialMimeIsOneDocumentAndACancelLeavesNothing)
{
    extraSpool = MimeMsg("Mixed <b>", alternativePart + GifPart("dot.gif"));
    Start(1, "Quorvel*printWin.enrichedBanner:\t<bold>%subject</bold>\\n\n");
    Write("mailcap", "image/gif; xv %s; print=" + Path("recorder") + " %s\n");
    std::string before = InfoLine();
    win->ShowOrderFrame();
    Select({1, 2});
    Choose("ordSerialTB");
    Choose("hdrNoneTB");
    AnswerWith({{"printQueryWin", "cancel"}});
    Print();
    Settle();
    EXPECT_EQ(asked, std::vector<std::string>{"printQueryWin"});
    EXPECT_TRUE(Entries("tmp", "").empty());
    EXPECT_TRUE(Records().empty());
    EXPECT_FALSE(win->IsShown());
    EXPECT_FALSE(Has(1, MSG_PRINTED) || Has(2, MSG_PRINTED));
    EXPECT_EQ(InfoLine(), before);

    respond = nullptr;
    Print();
    ASSERT_TRUE(WaitUntil([this] { return Printed(2); }));
    EXPECT_EQ(Records(), (std::vector<std::string>{"<bold>Number 1</bold>\n"
                                                   "Body 1.\n\n"
                                                   "<bold>Mixed <<b></bold>\n"
                                                   "<bold>rich</bold> version\n"
                                                   "\n\n<center>(Included GIF Image: dot.gif)\n\n"
                                                   "(Printed separately)</center>\n\n",
                                                   gifData}));
    EXPECT_TRUE(Has(1, MSG_PRINTED) && Has(2, MSG_PRINTED));
    EXPECT_EQ(InfoLine(), "Messages sent to printer");
}

}  // namespace

namespace {

// What printing falls back on when no mailcap entry fits or a step fails;
// "{dir}" stands for the test's directory.
struct FallbackCase {
    const char* what;
    std::vector<int> selected;  // message 3 is a MIME message with a picture
    bool serial;
    std::string rcLines;
    std::string mailcap;               // empty: the fixture's
    const char* tmpdir;                // below the test's directory; null: the fixture's
    bool tinyFiles;                    // no file the program writes may pass 4 KB
    std::vector<std::string> reports;  // how each report begins
    std::string lastReportEnd;
    std::vector<std::string> records;
    std::vector<int> printed;
};

const std::string tooLong(200000, 'x');  // past what one argument may hold

const FallbackCase fallbackCases[] = {
    {"NoMailcapPrintEntryFits",
     {2},
     false,
     "",
     "text/plain; cat %s; copiousoutput\ntext/enriched; cat %s; print={dir}/nothing %s\n",
     nullptr,
     false,
     {},
     "",
     {"Body 2.\n"},
     {2}},
    {"CommandCannotStart",
     {2},
     false,
     "Quorvel*printCommand:\t{dir}/recorder " + tooLong + "\n",
     "",
     nullptr,
     false,
     {"Could not print message 2\ncat '{dir}/tmp/prnt."},
     std::strerror(E2BIG),
     {},
     {}},
    {"PartCommandCannotStartNamesThePart",
     {3},
     false,
     "",
     "image/gif; xv %s; print={dir}/recorder %s " + tooLong + "\n",
     nullptr,
     false,
     {"Print dot.gif", "Could not print dot.gif\n{dir}/recorder "},
     std::strerror(E2BIG),
     {"\n\t(Included GIF Image: dot.gif)\n\t(Printed separately)\n\n"},
     {3}},
    {"SerialFileCannotBeWritten",
     {1, 2},
     true,
     "Quorvel*printWin.messageBanner:\t" + std::string(5000, '=') + "\n",
     "",
     nullptr,
     true,
     {"Could not write to temporary file for printing.\n" + std::string(std::strerror(EFBIG)) +
      "\nWill attempt to print in parallel."},
     "",
     {"Body 1.\n", "Body 2.\n"},
     {1, 2}},
    {"NoTemporaryFile",
     {1, 2},
     true,
     "",
     "",
     "missing",
     false,
     {"Could not create temporary file for printing.\n" + std::string(std::strerror(ENOENT)) +
          "\nWill attempt to print in parallel.",
      "Couldn't create temp file while printing message: 1.\n" + std::string(std::strerror(ENOENT)),
      "Couldn't create temp file while printing message: 2.\n" +
          std::string(std::strerror(ENOENT))},
     "",
     {},
     {}},
    {"SerialMimeWithoutTemporaryFile",
     {1, 3},
     true,
     "",
     "",
     "missing",
     false,
     {"Could not create temporary file for printing.\n" + std::string(std::strerror(ENOENT)) +
          "\nWill attempt to print in parallel.",
      "Couldn't create temp file while printing message: 1.\n" + std::string(std::strerror(ENOENT)),
      "Couldn't create temp file while printing message: 3.\n" +
          std::string(std::strerror(ENOENT))},
     "",
     {},
     {}},
    {"SerialMimeFileCannotBeWritten",
     {1, 3},
     true,
     "Quorvel*printWin.messageBanner:\t" + std::string(10000, '=') + "\n",
     "",
     nullptr,
     true,
     {"Couldn't write to temp file while printing message: 1.\n" +
      std::string(std::strerror(EFBIG))},
     "",
     {},
     {}},
    {"EmptyBanner",
     {1, 2},
     true,
     "Quorvel*printWin.messageBanner:\t\n",
     "",
     nullptr,
     false,
     {},
     "",
     {"Body 1.\n\nBody 2.\n\n"},
     {1, 2}},
};

// Files written while it lives may hold no more than 4 KB, as on a full
// disk.
class SmallFiles {
public:
    SmallFiles()
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFiles()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    struct rlimit saved;
    void (*oldHandler)(int);
};

void PrintTo(const FallbackCase& c, std::ostream* out)
{
    *out << c.what;
}

class PrintFallbackTest : public PrintWinTest, public ::testing::WithParamInterface<FallbackCase> {
protected:
    std::string Here(std::string text) const
    {
        for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
            text.replace(at, 5, dir);
        return text;
    }
};

TEST_P(PrintFallbackTest, PrintingFallsBackOrReports)
{
    const FallbackCase& c = GetParam();
    extraSpool = MimeMsg("Picture", GifPart("dot.gif"));
    Start(2, Here(c.rcLines));
    if (!c.mailcap.empty())
        Write("mailcap", Here(c.mailcap));
    if (c.tmpdir)
        setenv("TMPDIR", Path(c.tmpdir).c_str(), 1);
    win->ShowOrderFrame();
    Select(c.selected);
    Choose(c.serial ? "ordSerialTB" : "ordParallelTB");
    Choose("hdrNoneTB");
    {
        std::unique_ptr<SmallFiles> small(c.tinyFiles ? new SmallFiles : nullptr);
        Print();
    }
    setenv("TMPDIR", Path("tmp").c_str(), 1);
    ASSERT_TRUE(WaitUntil([&] { return Printed(c.records.size()); }));
    usleep(200000);
    Settle();
    EXPECT_EQ(Records(), c.records);
    ASSERT_EQ(reports.size(), c.reports.size()) << ::testing::PrintToString(reports);
    for (size_t i = 0; i < reports.size(); i++)
        EXPECT_EQ(reports[i].rfind(Here(c.reports[i]), 0), 0u) << reports[i].substr(0, 200);
    if (!c.lastReportEnd.empty()) {
        EXPECT_EQ(reports.back().substr(reports.back().size() - c.lastReportEnd.size()),
                  c.lastReportEnd);
    }
    // The print command without "%s" read the file through cat.
    EXPECT_EQ(Read(Path("rec/modes")), "");
    for (int n : {1, 2, 3}) {
        bool printed = std::find(c.printed.begin(), c.printed.end(), n) != c.printed.end();
        EXPECT_EQ(Has(n, MSG_PRINTED), printed) << n;
    }
    EXPECT_EQ(win->IsShown(), c.printed.empty());
    EXPECT_TRUE(Entries("tmp", "prnt.").empty());
}

INSTANTIATE_TEST_SUITE_P(Fallbacks, PrintFallbackTest, ::testing::ValuesIn(fallbackCases),
                         [](const ::testing::TestParamInfo<FallbackCase>& info) {
                             return std::string(info.param.what);
                         });

// A folder closed while a retrieval for one of its messages runs: the
// retrieval ends, its target goes, and nothing touches the message that
// went (the address sanitizer watches).
TEST_F(PrintWinTest, AFolderClosedWhileAFetchRunsEndsTheFetch)
{
    Start(1);
    Write("slowfetch", "#!/bin/sh\n: > \"$REC/started\"\nsleep 30\n: > \"$REC/late\"\n");
    chmod(Path("slowfetch").c_str(), 0755);
    Write("mailcap", "message/external-body; " + Path("slowfetch") + " %s\n");
    Write("other", MimeMsg("Far", ExternalPart("access-type=anon-ftp; " + notesParams)));
    MainWinC* main = app->MainWin();
    ASSERT_TRUE(main->OpenFolder(Path("other").c_str()));
    FolderC* folder = FolderPrefs().GetFolder(Path("other").c_str(), false);
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(folder->scanned || folder->Scan());
    main->ShowFolder(folder);
    Settle();
    main->popupMsg = folder->MsgAt(0);
    main->popupOnSelection = false;
    Choose("hdrNoneTB");
    Print();
    ASSERT_TRUE(WaitUntil([this] {
        return PendingFetches().size() == 1 && access(Path("rec/started").c_str(), F_OK) == 0 &&
               Records().size() == 1 && !Records()[0].empty();
    }));
    std::string target = PendingFetches()[0]->file.data;
    EXPECT_EQ(access(target.c_str(), F_OK), 0);

    FolderListC closing;
    closing.Add(folder);
    main->Priv()->CloseFolders(closing);
    EXPECT_TRUE(WaitUntil([] { return PendingFetches().empty(); }));
    EXPECT_NE(access(target.c_str(), F_OK), 0);
    usleep(300000);
    Settle();
    EXPECT_NE(access(Path("rec/late").c_str(), F_OK), 0);
    for (const std::string& report : reports)
        EXPECT_EQ(report.find("retrieved"), std::string::npos) << report;
}

}  // namespace
