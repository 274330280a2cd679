// The user's sending operations through the whole application: compose
// and send with typed text, included text files and a large binary file,
// answering each question of the send each way, with a copy to an Fcc
// folder; reply, reply to all, forward and resend.  What reached the
// transport (msmtp against the loopback SMTP sink) and what the Fcc folder
// holds are read back by Python's email and mailbox modules: the typed
// text and every file's bytes, each once.
#include "tests/support/MailAppFixture.h"

#include "prefs/ConfirmPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "shell/ModalQuery.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/OfferedSaveName.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SentMailOracle.h"
#include "tests/support/SmtpSink.h"
#include "toolkit/FileChooserWinC.h"
#include "windows/IncludeWinC.h"
#include "windows/PickAliasWinC.h"
#include "windows/ReadWinC.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

const char* const utf8Text = "Gr\u00fc\u00dfe aus K\u00f6ln, \u0416\u0435\u043d\u044f.\n";
const char* const latin1Text = "Gr\xfc\xdf" "e aus M\xfcnchen, \xe0 bient\xf4t.\n";

// A message to the user, who stands in To with a name and in Cc bare and
// in other letter case, beside others with display names.
const char* const inbox =
    "From alice@example.org Mon Dec 14 10:00:00 2026\n"
    "From: Alice Example <alice@example.org>\n"
    "To: Test User <tester@mail.example.org>, Bob Builder <bob@example.org>\n"
    "Cc: tester@mail.example.org, \"Carol C.\" <carol@example.org>,\n"
    " TESTER@Mail.Example.ORG\n"
    "Subject: Plans\n"
    "Date: Mon, 14 Dec 2026 10:00:00 +0000\n"
    "Message-ID: <plans-1@example.org>\n"
    "\n"
    "What are the plans?\n"
    "\n";

// How the description dialog is answered for a file.
enum class Describe {
    AttachNamingCharset,  // in the message, the charset typed when given
    AsOffered,            // the dialog's defaults, OK
    AttachAsOffered,      // in the message, everything else as offered
};

struct IncludedFileC {
    std::string path;
    std::string charset;  // as the user names it in the description dialog
    Describe how = Describe::AttachNamingCharset;
    std::string description = "";  // typed into the dialog when given
};

struct SendCaseC {
    const char* what;
    bool mime;
    bool textPlain;
    bool styled;  // the typed text is enriched text with a bold word
    std::vector<std::string> typed;
    std::vector<IncludedFileC> files;
    std::map<std::string, int> answers;  // by dialog name; unasked ones fail
    std::vector<std::string> form;       // what the oracle finds of the top part
    // What a reader finds of the typed text; by default the text as typed
    // without its markup.
    std::vector<std::string> reads = {};
};

class SendOperationsTest : public MailAppFixture {
protected:
    SendOperationsTest() : MailAppFixture("sendops") {}

    void SetUp() override
    {
        if (access("/usr/bin/msmtp", X_OK) != 0)
            GTEST_SKIP() << "msmtp is not installed";
        MailAppFixture::SetUp();
        setenv("LOGNAME", "tester", 1);
        setenv("NAME", "Test User", 1);
        suiteLines += "Quorvel*mailNameFile:\t" + Write("mailname", "mail.example.org\n") + "\n";
        Start(inbox);
        sink = SinkAsTransport();
        ASSERT_GT(sink->port(), 0);
        ConfirmPrefC& confirm = ConfirmPrefs();
        confirm.confirmSendPlain = confirm.confirm8BitPlain = true;
        confirm.confirmSendNoBody = confirm.confirmSendNoSubject = false;
        SetQueryResponder(Answer, this);
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        sink.reset();
        unsetenv("NAME");
        MailAppFixture::TearDown();
    }

    // The case's answer to each question; a question it does not expect
    // is named in asked and cancelled.
    static int Answer(Widget dialog, void* self)
    {
        auto* test = static_cast<SendOperationsTest*>(self);
        std::string name = XtName(dialog);
        auto answer = test->answers.find(name);
        if (test->answerAll)
            return QUERY_OK;
        if (answer == test->answers.end()) {
            test->asked += name + "(unexpected) ";
            return QUERY_CANCEL;
        }
        test->asked += name + " ";
        return answer->second;
    }

    SendWinP* Compose(const char* subject)
    {
        SendWinC* window = app->GetSendWin();
        if (!window)
            return nullptr;
        window->SetTo("Someone Else <someone@example.org>");
        window->SetSubject(subject);
        window->Show();
        Settle();
        return window->Private();
    }

    // Text as the user types it, at the end of the body.
    static void Type(SendWinP* p, const std::string& text, bool enriched)
    {
        MimeRichTextC* body = p->body.get();
        body->MoveCursor(MimeRichTextC::Motion::FileEnd);
        body->SetTextType(enriched ? RichTextType::Enriched : RichTextType::Plain);
        body->InsertString(CharSpanC(text.data(), static_cast<unsigned>(text.size())));
        body->SetTextType(RichTextType::Enriched);
        body->MoveCursor(MimeRichTextC::Motion::FileEnd);
    }

    // File > Include > Attachment: the path typed into the chooser as it
    // comes up, then the description dialog accepted with the file in the
    // message (and the charset named when given).
    void Include(SendWinP* p, const IncludedFileC& file)
    {
        p->DoIncludeFile();
        Settle();
        FileChooserWinC* chooser = p->includeFileWin.get();
        ASSERT_NE(chooser, nullptr);
        Widget text = chooser->SelectText();
        XmTextInsert(text, XmTextGetLastPosition(text), const_cast<char*>(file.path.c_str()));
        XtCallCallbacks(chooser->OkPB(), XmNactivateCallback, nullptr);
        Settle();
        IncludeWinC* dialog = p->DescriptionDialog();
        ASSERT_TRUE(dialog->IsShown()) << "the chooser took no file";
        if (file.how != Describe::AsOffered)
            XmToggleButtonSetState(XtNameToWidget(dialog->Shell(), "*includeAsFileTB"), True,
                                   True);
        if (!file.description.empty())
            XmTextFieldSetString(XtNameToWidget(dialog->Shell(), "*descTF"),
                                 const_cast<char*>(file.description.c_str()));
        if (file.how == Describe::AttachNamingCharset && !file.charset.empty())
            XmTextFieldSetString(XtNameToWidget(dialog->Shell(), "*charTF"),
                                 const_cast<char*>(file.charset.c_str()));
        XtCallCallbacks(XtNameToWidget(dialog->Shell(), "*okPB"), XmNactivateCallback, nullptr);
        Settle();
        ASSERT_FALSE(dialog->IsShown());
    }

    void CopyTo(SendWinP* p, const std::string& folder)
    {
        XmToggleButtonSetState(p->optFccTB, True, True);
        p->Field(HeaderRow::Fcc)->SetString(folder.c_str());
    }

    // Sends and returns the file the sink wrote, or "" when nothing came.
    std::string Send(SendWinP* p)
    {
        XtCallCallbacks(p->fileSendPB, XmNactivateCallback, nullptr);
        std::string arrived = Path("sink/msg." + std::to_string(++sent));
        if (!RunUntil([&] { return access(arrived.c_str(), F_OK) == 0; }, 40))
            return "";
        return arrived;
    }

    // Sends each case from a window of its own with an Fcc folder of its
    // own, and checks the transport's copy and the Fcc copy alike.
    void SendEach(const std::vector<SendCaseC>& cases)
    {
        int n = 0;
        for (const SendCaseC& c : cases) {
            SCOPED_TRACE(c.what);
            answers = c.answers;
            asked.clear();
            SendWinP* p = Compose(c.what);
            ASSERT_NE(p, nullptr);
            XmToggleButtonSetState(p->optMimeTB, c.mime, True);
            XmToggleButtonSetState(p->optTextPlainTB, c.textPlain, True);
            std::string folder = Write("Mail/sent." + std::to_string(++n), "");
            CopyTo(p, folder);
            for (const std::string& text : c.typed)
                Type(p, text, c.styled);
            for (const IncludedFileC& file : c.files)
                Include(p, file);
            std::string arrived = Send(p);
            ASSERT_NE(arrived, "") << "nothing arrived; asked: " << asked;
            std::vector<std::string> expect = c.form;
            for (const std::string& text : c.typed)
                if (c.reads.empty())
                    expect.push_back("text=" + Plain(text));
            for (const std::string& text : c.reads)
                expect.push_back("text=" + text);
            for (const IncludedFileC& file : c.files)
                expect.push_back("file=" + file.path + ":" +
                                 (file.charset.empty() ? "utf-8" : file.charset));
            std::string expectedAsked;
            for (const auto& [name, answer] : c.answers)
                expectedAsked += name + " ";
            EXPECT_EQ(Sorted(asked), Sorted(expectedAsked));
            EXPECT_EQ(SentMailMismatches(dir, arrived, expect), "") << Read(arrived).substr(0, 3000);
            expect.push_back("messages=1");
            // The separator names the address the From line is made of.
            EXPECT_EQ(Read(folder).rfind("From tester@mail.example.org ", 0), 0u)
                << Read(folder).substr(0, 200);
            EXPECT_EQ(SentMailMismatches(dir, folder, expect, 0), "") << Read(folder).substr(0, 3000);
            p->window->Close(false, true);
            Settle();
        }
        // Each message went out once.
        EXPECT_NE(access(Path("sink/msg." + std::to_string(sent + 1)).c_str(), F_OK), 0);
    }

    // The typed text without its markup, as a reader of the text sees it.
    static std::string Plain(std::string text)
    {
        for (const char* tag : {"<bold>", "</bold>"}) {
            for (size_t at; (at = text.find(tag)) != std::string::npos;)
                text.erase(at, std::string(tag).size());
        }
        return text;
    }
    static std::string Sorted(const std::string& words)
    {
        std::vector<std::string> list;
        std::string word;
        for (char c : words + " ") {
            if (c != ' ') {
                word += c;
            } else if (!word.empty()) {
                list.push_back(word);
                word.clear();
            }
        }
        std::sort(list.begin(), list.end());
        std::string out;
        for (const std::string& w : list)
            out += w + " ";
        return out;
    }

    // A real key press and release where the pointer is.
    void Press(KeySym sym)
    {
        KeyCode code = XKeysymToKeycode(app->display, sym);
        XTestFakeKeyEvent(app->display, code, True, 0);
        XTestFakeKeyEvent(app->display, code, False, 0);
        Settle();
    }

    std::unique_ptr<SmtpSink> sink;
    bool answerAll = false;  // every question answered OK
    std::map<std::string, int> answers;
    std::string asked;
    int sent = 0;
};

const int plainAnswer = QUERY_OK, otherAnswer = QUERY_NO;

TEST_F(SendOperationsTest, IncludedTextFilesArriveAsTheyWere)
{
    IncludedFileC utf8{Write("gruss.txt", utf8Text), ""};
    IncludedFileC latin1{Write("latin1.txt", latin1Text), "iso-8859-1"};
    SendEach({
        {"typed text alone", false, true, false, {"Plain words only.\n"}, {}, {},
         {"type=text/plain", "cte=None"}},
        {"a UTF-8 file, sent plain", false, true, false, {"See the greeting.\n"}, {utf8},
         {{"confirmPlainWin", plainAnswer}, {"confirm8BitWin", plainAnswer}},
         {"type=text/plain", "charset=utf-8", "cte=8bit"}},
        {"a UTF-8 file, sent as MIME", false, true, false, {"See the greeting.\n"}, {utf8},
         {{"confirmPlainWin", otherAnswer}},
         {"type=multipart/mixed"}},
        {"a Latin-1 file, plain but MIME for the 8-bit text", false, true, false,
         {"See the other greeting.\n"}, {latin1},
         {{"confirmPlainWin", plainAnswer}, {"confirm8BitWin", otherAnswer}},
         {"type=multipart/mixed"}},
        {"a Latin-1 file, sent plain", false, true, false, {"See the other greeting.\n"},
         {latin1}, {{"confirmPlainWin", plainAnswer}, {"confirm8BitWin", plainAnswer}},
         {"type=text/plain", "cte=8bit"}},
        {"both files in a MIME message", true, true, false, {"Both greetings.\n"},
         {utf8, latin1}, {}, {"type=multipart/mixed"}},
    });
}

// A file through the description dialog as it comes up (in the body as
// text) and attached with the rest as offered, after typed text that does
// and that does not end its line, sent with each answer: the recipient
// reads the file's text as it was, on a line of its own, in a part that
// names its charset.
std::vector<SendCaseC> DescribedFileCases(const IncludedFileC& file)
{
    static std::list<std::string> names;
    std::vector<SendCaseC> cases;
    const char* const typed[] = {"Alpha bis \u03a9\u03bc\u03ad\u03b3\u03b1.",
                                 "Alpha bis \u03a9\u03bc\u03ad\u03b3\u03b1.\n"};
    for (Describe how : {Describe::AsOffered, Describe::AttachAsOffered}) {
        bool asText = how == Describe::AsOffered;
        for (const char* text : typed) {
            for (bool plain : {true, false}) {
                names.push_back(std::string(asText ? "as text" : "attached") +
                                (CharSpanC(text).EndsWith("\n", 1, CharSpanC(text).length - 1, true)
                                     ? ", typed line ended"
                                     : ", typed line open") +
                                (plain ? ", sent plain" : ", sent as MIME"));
                SendCaseC c{names.back().c_str(), false, true, false, {text}, {file}};
                c.files[0].how = how;
                if (asText) {
                    c.answers = {{"confirm8BitWin", plain ? plainAnswer : otherAnswer}};
                } else {
                    c.answers = {{"confirmPlainWin", plain ? plainAnswer : otherAnswer}};
                    if (plain)
                        c.answers["confirm8BitWin"] = plainAnswer;
                }
                c.form = !plain && !asText ? std::vector<std::string>{"type=multipart/mixed"}
                         : std::vector<std::string>{"type=text/plain", "charset=utf-8",
                                                    plain ? "cte=8bit" : "cte=quoted-printable"};
                cases.push_back(c);
            }
        }
    }
    return cases;
}

TEST_F(SendOperationsTest, AUtf8FileDescribedEachWayReadsAsItWas)
{
    const char* text = "Notizen \u00fcber Gr\u00fc\u00dfe\nZweite Zeile.\n";
    SendEach(DescribedFileCases({Write("notizen.txt", text), "", Describe::AsOffered}));
}

TEST_F(SendOperationsTest, ALatin1FileDescribedEachWayReadsAsItWas)
{
    SendEach(DescribedFileCases({Write("latin1.txt", latin1Text), "iso-8859-1", Describe::AsOffered}));
}

// A file named outside ASCII, with a description outside ASCII, attached
// beside typed text and as the message's only part: each reader finds the
// name as the user wrote it, and no header holds a raw 8-bit byte.
TEST_F(SendOperationsTest, AnAttachmentNamedOutsideAsciiKeepsItsName)
{
    const char* name = "\u00fcbersicht-m\u00e4rz.bin";
    IncludedFileC file{Write(name, std::string("\x01\x02" "data" "\xff\xfe", 8)), "",
                       Describe::AttachAsOffered};
    IncludedFileC described = file;
    described.description = "\u00dcbersicht f\u00fcr M\u00e4rz";
    std::string named = std::string("filename=") + name;
    SendEach({
        {"beside typed text", true, true, false, {"See the file.\n"}, {described}, {},
         {"type=multipart/mixed", named}},
        {"as the only part", true, true, false, {}, {file}, {},
         {"type=application/octet-stream", named}},
    });

    // The program reads its own sent copy back under that name: on the
    // icon and where Save to File offers it.
    std::string copy = Read(Path("sink/msg." + std::to_string(sent)));
    std::ofstream(Path("spool"), std::ios::app)
        << "From tester@mail.example.org Fri Dec 18 08:00:00 2026\n" << copy << "\n";
    app->InBox()->NewMail();
    Settle();
    ASSERT_EQ(app->InBox()->MsgCount(), 2u);
    app->DisplayMessage(InBoxMsg(1));
    Settle();
    ASSERT_GE(app->ReadWindows().Size(), 1u);
    ReadWinP& reading = *static_cast<ReadWinC*>(*app->ReadWindows()[0])->Contents();
    std::vector<ReadIconC*> icons = reading.Icons();
    ASSERT_EQ(icons.size(), 1u) << PlainText(reading.bodyText.get());
    EXPECT_EQ(std::string(icons[0]->Label().data), name);
    EXPECT_EQ(OfferedSaveName(reading, icons[0], [&] { Settle(); }), name);
}

TEST_F(SendOperationsTest, AThreeMegabyteFileArrivesWhole)
{
    std::string bytes(3 * 1024 * 1024, '\0');
    unsigned seed = 12345;
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    IncludedFileC data{Write("data.bin", bytes), ""};
    SendEach({
        {"a binary file, plain asked for", false, true, false, {"The data.\n"}, {data},
         {{"confirmPlainWin", plainAnswer}, {"msgDialog", QUERY_OK}},
         {"type=multipart/mixed"}},
        {"a binary file as MIME", true, true, false, {"The data.\n"}, {data}, {},
         {"type=multipart/mixed"}},
    });
}

TEST_F(SendOperationsTest, EachAnswerToTheTextQuestionsKeepsTheText)
{
    SendEach({
        {"8-bit text sent plain", false, true, false, {utf8Text},
         {}, {{"confirm8BitWin", plainAnswer}},
         {"type=text/plain", "charset=utf-8", "cte=8bit"}},
        {"8-bit text sent as MIME", false, true, false, {utf8Text},
         {}, {{"confirm8BitWin", otherAnswer}},
         {"type=text/plain", "charset=utf-8", "cte=quoted-printable"}},
        {"styled text sent plain", false, true, true, {"Styled <bold>words</bold> here.\n"},
         {}, {{"confirmPlainWin", plainAnswer}},
         {"type=text/plain"}},
        {"styled text in MIME as plain text", true, true, true,
         {"Styled <bold>words</bold> here.\n"}, {}, {{"confirmPlainTextWin", plainAnswer}},
         {"type=text/plain"}},
    });
}

// The user's sending operations on a message of the in-box: each window is
// set up from the message, the typed text added, and what arrived is read
// back.
TEST_F(SendOperationsTest, RepliesForwardsAndResendsReachTheirRecipients)
{
    struct OperationC {
        const char* what;
        void (*setUp)(SendWinC* window, MsgC* message);
        bool typed;
        std::vector<std::string> expect;
    };
    const OperationC operations[] = {
        {"reply", [](SendWinC* w, MsgC* m) { w->Reply(m, false, true); }, true,
         {"addresses:To=alice@example.org", "addresses:Cc=", "header:Subject=Re: Plans",
          "header:In-Reply-To=<plans-1@example.org>", "text=What are the plans?"}},
        {"reply to all", [](SendWinC* w, MsgC* m) { w->Reply(m, true, false); }, true,
         {"addresses:To=alice@example.org", "names:To=Alice Example",
          "addresses:Cc=bob@example.org,carol@example.org", "names:Cc=Bob Builder,Carol C."}},
        {"forward as text",
         [](SendWinC* w, MsgC* m) {
             MsgListC list;
             list.Append(m);
             w->Forward(list, false);
             w->SetTo("dave@example.org");
         },
         true, {"addresses:To=dave@example.org", "text=What are the plans?"}},
        {"forward as attachment",
         [](SendWinC* w, MsgC* m) {
             MsgListC list;
             list.Append(m);
             w->Forward(list, true);
             w->SetTo("dave@example.org");
         },
         true,
         {"addresses:To=dave@example.org", "text=What are the plans?"}},
        {"resend",
         [](SendWinC* w, MsgC* m) {
             MsgListC list;
             list.Append(m);
             w->Resend(list);
             w->SetTo("dave@example.org");
         },
         false,
         {"addresses:Resent-To=dave@example.org", "present:Resent-Date=True",
          "addresses:Resent-From=tester@mail.example.org",
          "header:Message-ID=<plans-1@example.org>",
          "addresses:To=tester@mail.example.org,bob@example.org", "text=What are the plans?"}},
    };
    answerAll = true;
    for (const OperationC& o : operations) {
        SCOPED_TRACE(o.what);
        SendWinC* window = app->GetSendWin();
        ASSERT_NE(window, nullptr);
        o.setUp(window, InBoxMsg(0));
        Settle();
        SendWinP* p = window->Private();
        std::vector<std::string> expect = o.expect;
        if (o.typed) {
            Type(p, "My own words.\n", false);
            expect.push_back("text=My own words.");
        }
        std::string arrived = Send(p);
        ASSERT_NE(arrived, "") << "nothing arrived; asked: " << asked;
        EXPECT_EQ(SentMailMismatches(dir, arrived, expect), "") << Read(arrived);
        window->Close(false, true);
        Settle();
    }
    EXPECT_NE(access(Path("sink/msg." + std::to_string(sent + 1)).c_str(), F_OK), 0);
}

// Every way a composition opens, in a window that last held the caret in
// its body: the keys the user presses first go to the To field.
TEST_F(SendOperationsTest, WhatIsTypedFirstGoesToTheToField)
{
    struct OpeningC {
        const char* what;
        void (*open)(SendWinC* window, MsgC* message);
    };
    const OpeningC openings[] = {
        {"new", [](SendWinC* w, MsgC*) { w->Show(); }},
        {"new again", [](SendWinC* w, MsgC*) { w->Show(); }},
        {"reply", [](SendWinC* w, MsgC* m) { w->Reply(m, false, false); }},
        {"forward",
         [](SendWinC* w, MsgC* m) {
             MsgListC list;
             list.Append(m);
             w->Forward(list, false);
         }},
        {"resend",
         [](SendWinC* w, MsgC* m) {
             MsgListC list;
             list.Append(m);
             w->Resend(list);
         }},
        {"new after the others", [](SendWinC* w, MsgC*) { w->Show(); }},
    };
    for (const OpeningC& o : openings) {
        SCOPED_TRACE(o.what);
        SendWinC* window = app->GetSendWin();
        ASSERT_NE(window, nullptr);
        o.open(window, InBoxMsg(0));
        Settle();
        SendWinP* p = window->Private();
        std::string before = PlainText(p->body.get());
        Position x = 0, y = 0;
        XtTranslateCoords(p->body->TextArea(), 20, 20, &x, &y);
        XTestFakeMotionEvent(app->display, -1, x, y, 0);
        Settle();
        Press(XK_q);
        Press(XK_x);
        std::string to = PlainText(p->Field(HeaderRow::To));
        EXPECT_NE(to.find("qx"), std::string::npos) << to;
        EXPECT_EQ(PlainText(p->body.get()), before);
        // The caret left in the body, as a user leaves it who typed there.
        XmProcessTraversal(p->body->TextArea(), XmTRAVERSE_CURRENT);
        Settle();
        window->Close(false, true);
        Settle();
    }
}

// A reply to all leaves the user out however the address is written, and
// each other recipient keeps the name the message gave.
TEST_F(SendOperationsTest, AReplyToAllLeavesTheUserOutAndKeepsTheNames)
{
    SendWinC* window = app->GetSendWin();
    ASSERT_NE(window, nullptr);
    window->Reply(InBoxMsg(0), true, false);
    Settle();
    SendWinP* p = window->Private();
    EXPECT_EQ(PlainText(p->Field(HeaderRow::To)), "Alice Example <alice@example.org>");
    EXPECT_EQ(PlainText(p->Field(HeaderRow::Cc)),
              "Bob Builder <bob@example.org>, \"Carol C.\" <carol@example.org>");
}

// Tab from the last header field shown goes to the body, never to a
// button, so that what the user types next lands in the body.
TEST_F(SendOperationsTest, TabFromTheLastHeaderFieldGoesToTheBody)
{
    struct CaseC {
        const char* what;
        int perLine;  // 1: the column arrangement
        bool cc;
        HeaderRow from;
        HeaderRow to;  // Subject..Other; To here stands for the body
    };
    const CaseC cases[] = {
        {"columns, from Subject", 1, false, HeaderRow::Subject, HeaderRow::To},
        {"columns, Subject to Cc", 1, true, HeaderRow::Subject, HeaderRow::Cc},
        {"columns, from Cc", 1, true, HeaderRow::Cc, HeaderRow::To},
        {"forms, from Subject", 3, false, HeaderRow::Subject, HeaderRow::To},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.what);
        SendPrefs().maxHeaderFieldsPerLine = c.perLine;
        SendWinC* window = app->GetSendWin();
        ASSERT_NE(window, nullptr);
        window->UpdateHeaderLayout();
        window->SetTo("someone@example.org");
        window->SetSubject("Hello");
        window->Show();
        SendWinP* p = window->Private();
        XmToggleButtonSetState(p->optCcTB, c.cc, True);
        Settle();
        Widget start = p->Field(c.from)->TextArea();
        Position x = 0, y = 0;
        XtTranslateCoords(start, 5, 5, &x, &y);
        XTestFakeMotionEvent(app->display, -1, x, y, 0);
        Settle();
        XmProcessTraversal(start, XmTRAVERSE_CURRENT);
        Settle();
        Press(XK_Tab);
        Widget want = c.to == HeaderRow::To ? p->body->TextArea() : p->Field(c.to)->TextArea();
        Widget focus = XmGetFocusWidget(window->Shell());
        EXPECT_EQ(focus, want) << (focus ? XtName(focus) : "none") << " in "
                               << (focus && XtParent(focus) ? XtName(XtParent(focus)) : "");
        if (c.to == HeaderRow::To) {
            Press(XK_space);
            Press(XK_a);
            EXPECT_EQ(PlainText(p->body.get()), " a");
            if (c.perLine == 1 && !c.cc)
                SaveScreenshot("operations-tab-to-body");
        }
        EXPECT_FALSE(p->aliasPicker && p->aliasPicker->IsShown());
        window->Close(false, true);
        Settle();
    }
}

}  // namespace
