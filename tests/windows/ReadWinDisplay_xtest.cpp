// Filling a reading window: the header and body panes read back as text
// and the icons of the body for one message per case, with a test mailcap
// and with Debian's system-wide file beside the user's own, a message of
// 200,000 parts, and charset names that must not become styles.
#include <gtest/gtest.h>

// Test and message headers come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/MsgC.h"
#include "mailstore/FileMsgC.h"
#include "windows/ReadWinC.h"

#include "content/Mailcap.h"
#include "prefs/ReadPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/ReadWinTestHost.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SystemMailcaps.h"
#include "richtext/TextLineC.h"
#include "richtext/TextRunC.h"
#include "toolkit/PixmapC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinP.h"

#include <Xm/ToggleB.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The document as a test reads it: lines joined by newlines, icons as
// "[label]", underlined text as "_text_", bold as "*text*", excerpts with
// ">" before them and text in another character set as "{charset:text}".
std::string Describe(MimeRichTextC& pane)
{
    // The widget's own lines and runs are read, not its plain-text output, because the plain form
    // would drop the styles and icons that the tests have to see.
    MimeRichTextP& doc = *pane.priv;
    std::string out;
    // The newline goes before each line except the first, so an empty last line still shows: a
    // body that ends with a line break reads back as "Just text.\n".
    for (TextLineC* line = doc.firstLine; line; line = line->next) {
        if (line != doc.firstLine)
            out += "\n";
        for (int i = 0; i <= line->LastIndex(); ++i) {
            TextRunC* run = line->Run(i);
            if (!run->IsText()) {
                // A graphic need not be a message icon, and an icon's label may have no data. Both
                // read as "[]", so the test fails on the text instead of crashing.
                auto* icon = dynamic_cast<MimeIconC*>(run->graphic);
                out += "[" + std::string(icon && icon->Label().data ? icon->Label().data : "") +
                       "]";
                continue;
            }
            // Empty runs can carry a style without showing anything. Left in, an empty bold run
            // would put "**" into the result.
            if (!run->text.Length())
                continue;
            std::string text(run->text.Data(), run->text.Length());
            // The codes h to p are the fonts of the character sets and CharsetName counts from 1,
            // so h asks for name 1 and p for name 9.
            for (char code = 'h'; code <= 'p'; ++code)
                if (run->state->HasFont(code))
                    text = "{" + std::string(doc.CharsetName(code - 'h' + 1).data) + ":" + text +
                           "}";
            // The marks are put on from the inside out: character set, bold, underline, excerpt. A
            // bold and underlined x in an excerpt reads ">_*x*_". They go round each run, so two
            // underlined runs side by side give "_a__b_".
            if (run->state->HasFont('b'))
                text = "*" + text + "*";
            if (run->state->underline > 0)
                text = "_" + text + "_";
            if (run->state->excerptLevel > 0)
                text = ">" + text;
            out += text;
        }
    }
    return out;
}

class ReadWinDisplay : public TempDirTest {
protected:
    ReadWinDisplay() : TempDirTest("readshow") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        StartReadApp(dir);
        // The entries cover the choices the window makes: a viewer that needs a terminal, an
        // ordinary viewer, a converter with copiousoutput, and the QUORVEL entries in two
        // spellings, one for text and one for an image. The tests' expected bodies depend on these
        // lines.
        Write("mailcap", "text/plain; less %s; needsterminal\n"
                         "text/x-shown; QUORVEL\n"
                         "text/x-viewer; xview %s\n"
                         "text/html; lynx -dump %s; copiousoutput\n"
                         "image/gif; xv %s\n"
                         "image/x-shown; Quorvel\n");
        setenv("MAILCAPS", Path("mailcap").c_str(), 1);
        // MAILCAPS has to name the test's file before the mailcap is read, and both come before
        // the window so that the first message is already shown by these entries.
        InitMailcap();
        window.reset(new ReadWinC("readWin", vekApp->AppShell()));
    }
    void TearDown() override
    {
        // The window still points to the last message shown, so it is destroyed before the
        // messages are. Left to the members' own order, the messages would go first because they
        // are declared last.
        window.reset();
        messages.clear();
        unsetenv("MAILCAPS");
        TempDirTest::TearDown();
    }

    // The fixture keeps every message until TearDown, so the window never holds one that is gone,
    // and the pointer returned stays valid for the test. The file is named after the number of
    // messages so far, msg0 and then msg1, which leaves the files of earlier ones untouched.
    MsgC* Show(const std::string& text)
    {
        std::string file = Write("msg" + std::to_string(messages.size()), text);
        messages.emplace_back(new FileMsgC(file.c_str(), 0, -1, false));
        window->SetMessage(messages.back().get());
        return messages.back().get();
    }
    std::string Body() { return Describe(*window->Contents()->bodyText); }
    std::string Headers() { return Describe(*window->Contents()->headText); }
    // The labels come in the order in which the window lists its icons. A label without data
    // becomes an empty string, since a std::string must not be built from null.
    std::vector<std::string> IconLabels()
    {
        std::vector<std::string> labels;
        for (ReadIconC* icon : window->Contents()->Icons())
            labels.push_back(icon->Label().data ? icon->Label().data : "");
        return labels;
    }

    ReadWinTestHost host;
    std::unique_ptr<ReadWinC> window;
    std::vector<std::unique_ptr<FileMsgC>> messages;
};

// There is no blank line at the end, so the caller can go on with a Content-Type line and must end
// the header itself.
const char* const mime = "MIME-Version: 1.0\nSubject: parts\n";

// Each part brings its own headers, blank line and text. The newline added after it belongs to the
// next boundary in MIME, so a part "A" gives "--bb\nA\n" and its text has no line break of its
// own. That is why parts shown in line run together in the expected bodies.
std::string Multipart(const std::string& type, const std::vector<std::string>& parts)
{
    std::string text = std::string(mime) + "Content-Type: multipart/" + type + "; boundary=bb\n\n";
    for (const std::string& part : parts)
        text += "--bb\n" + part + "\n";
    return text + "--bb--\n";
}

// The whole chain is checked from the message file to the widget: parsing, decoding, the choice
// between alternatives, and the choice of in-line text or icon for each part.
TEST_F(ReadWinDisplay, BodyOfEachKindOfMessage)
{
    // The name only labels a failure. The body is in the notation of Describe, so it also shows
    // the marks for styles and icons, and the icons are the labels the window itself lists.
    struct Case {
        const char* name;
        std::string message;
        std::string plain;  // the body read back as plain text
        std::vector<std::string> icons;
    } cases[] = {
        {"not MIME", "Subject: s\n\nJust text.\n", "Just text.\n", {}},
        {"base64 without MIME-Version",
         "Subject: s\nContent-Transfer-Encoding: base64\n\nRGVjb2RlZCB0ZXh0Lgo=\n",
         "Decoded text.\n",
         {}},
        {"alternative led by html",
         Multipart("alternative", {"Content-Type: text/html\n\n<p>html</p>",
                                   "Content-Type: text/plain\n\nplain alternative"}),
         "[text/html]\n_Alternatives_\nplain alternative\n_End Alternatives_\n\n",
         {"text/html"}},
        {"alternative plain then enriched",
         Multipart("alternative", {"Content-Type: text/plain\n\nplain version",
                                   "Content-Type: text/enriched\n\n<bold>rich</bold> version"}),
         "*rich* version",
         {}},
        {"mailcap QUORVEL and another viewer",
         Multipart("mixed", {"Content-Type: text/x-shown\n\nshown in line",
                             "Content-Type: text/x-viewer\n\nnot in line"}),
         "shown in line[text/x-viewer]",
         {"text/x-viewer"}},
        // In line by its entry, but only text has an in-line form.
        {"mailcap quorvel for an image",
         Multipart("mixed", {"Content-Type: text/plain\n\nbefore",
                             "Content-Type: image/x-shown\n\nGIF"}),
         "before[image/x-shown]",
         {"image/x-shown"}},
        {"attachment in capitals",
         Multipart("mixed", {"Content-Type: text/plain\nContent-Disposition: ATTACHMENT; "
                             "filename=notes.txt\n\nx"}),
         "[notes.txt]",
         {"notes.txt"}},
        {"described text",
         Multipart("mixed",
                   {"Content-Type: text/plain\n\nfirst",
                    "Content-Type: text/plain\nContent-Description: Second part\n\nsecond"}),
         "first\n\n_Second part_\n\nsecond",
         {}},
        {"digest entries one per line",
         std::string(mime) + "Content-Type: multipart/digest; boundary=dd\n\n"
                             "--dd\n\nSubject: one\n\nA\n--dd\n\nSubject: two\n\nB\n--dd--\n",
         "[one]\n[two]\n",
         {"one", "two"}},
        {"external body",
         Multipart("mixed",
                   {"Content-Type: message/external-body; access-type=anon-ftp; name=f; site=s\n\n"
                    "Content-Type: image/gif\n\n"}),
         "[f <anon FTP>]",
         {"f <anon FTP>"}},
        {"external body as the whole message",
         std::string(mime) + "Content-Type: message/external-body; access-type=anon-ftp; name=f; "
                             "site=s\n\nContent-Type: text/plain; charset=utf-8\n\n",
         "[f <anon FTP>]",
         {"f <anon FTP>"}},
    };
    // One window shows all the messages in turn, so a body or an icon that stayed from the message
    // before would make the next comparison fail.
    for (const Case& c : cases) {
        Show(c.message);
        EXPECT_EQ(Body(), c.plain) << c.name;
        EXPECT_EQ(IconLabels(), c.icons) << c.name;
    }
}

// A message whose storage answers every read of its text with a failure,
// as an IMAP message does when its server's link breaks.
class UnreadableMsg : public FileMsgC {
public:
    using FileMsgC::FileMsgC;
    // Both ways to the text fail, the whole body and the single part. The window uses one or the
    // other depending on the message, and the structure can still be read from the file.
    bool GetBodyText(StringC&) override { return false; }
    bool GetPartData(MsgPartC*, StringC&) override { return false; }
};

TEST_F(ReadWinDisplay, ABodyThatCouldNotBeReadIsNotShownAsTheMessage)
{
    const std::string said = "The text of this message could not be read from its folder.\n\n"
                             "Show the message again to read it again.";
    // The first message has a plain body and the second has parts, so the notice must appear
    // whichever of the two reads fails.
    for (const std::string& text :
         {std::string("Subject: s\n\nJust text.\n"),
          Multipart("mixed", {"Content-Type: text/plain\n\nfirst part"})}) {
        std::string file = Write("unreadable", text);
        UnreadableMsg message(file.c_str(), 0, -1, false);
        window->Show();
        window->SetMessage(&message);
        EXPECT_EQ(Body(), said) << text;
        // The notice is text in the pane like any other, so callers need this answer to tell it
        // from a body that was really read.
        EXPECT_FALSE(window->BodyRead());
        Settle();
        SaveScreenshot("readwin-unread-body");
        window->SetMessage(nullptr);
    }
}

// Of the alternatives the window shows the last one it can display itself. The plain version must
// not appear beside it, and the bold tag has to become a style.
TEST_F(ReadWinDisplay, EnrichedAlternativeIsFormatted)
{
    Show(Multipart("alternative", {"Content-Type: text/plain\n\nplain version",
                                   "Content-Type: text/enriched\n\n<bold>rich</bold> version"}));
    EXPECT_EQ(Body(), "*rich* version");
}

TEST_F(ReadWinDisplay, OutlineNumbersEveryPart)
{
    // The view is chosen before any message is set, so it must be remembered and used when the
    // message comes. The change to the source view further down goes the other way and has to
    // refill the window by itself.
    window->SetViewType(READ_VIEW_OUTLINE);
    Show(Multipart("mixed",
                   {"Content-Type: text/plain\n\nin line", "Content-Type: image/gif\n\nGIF"}));
    // The outermost part has no number and its children count from 1. Here the text part is an
    // icon too, although the normal view shows it in line.
    EXPECT_EQ(Body(), "multipart/mixed\n1 [text/plain]\n2 [image/gif]\n");
    EXPECT_EQ(IconLabels(), (std::vector<std::string>{"text/plain", "image/gif"}));
    window->SetViewType(READ_VIEW_SOURCE);
    // The source view gives the message as it is stored, with boundaries and part headers, and so
    // it has no icons.
    EXPECT_NE(Body().find("--bb\nContent-Type: image/gif"), std::string::npos);
    EXPECT_TRUE(IconLabels().empty());
}

// Debian's file names a pager in a terminal and an editor for text; as a
// system-wide file it takes no text out of the window, while the user's
// own file does, unless its entry needs a terminal.
TEST_F(ReadWinDisplay, OnlyTheUsersMailcapTakesTextOutOfLine)
{
    // With MAILCAPS set, neither the user's file nor the system-wide one would be looked for. It
    // has to be out of the way for this test.
    unsetenv("MAILCAPS");
    std::string home = Path("home");
    mkdir(home.c_str(), 0700);
    const char* oldHome = getenv("HOME");
    // The value is copied because the pointer that getenv returns may no longer be valid after the
    // setenv below.
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    SetSystemMailcaps(QRV_DEBIAN_MAILCAP);
    InitMailcap();
    const std::string mixed =
        Multipart("mixed", {"Content-Type: text/plain; charset=us-ascii\n\nplain text here",
                            "Content-Type: text/html\n\n<p>page</p>"});
    const std::string alternative =
        Multipart("alternative", {"Content-Type: text/plain\n\nplain version",
                                  "Content-Type: text/enriched\n\n<bold>rich</bold> version"});
    const std::string single = std::string(mime) +
                               "Content-Type: text/plain; charset=utf-8\n"
                               "Content-Transfer-Encoding: base64\n\nb25lIHBhcnQK\n";
    // The two alternative cases with enriched text differ only in the user's file: without it the
    // text is shown as "*rich* version", with a viewer of the user's own it becomes an icon.
    struct Case {
        const char* userMailcap;  // null: no ~/.mailcap
        std::string message;
        std::string body;
    } cases[] = {
        {nullptr, mixed, "plain text here[text/html]"},
        {nullptr, alternative, "*rich* version"},
        {nullptr, single, "one part\n"},
        {"text/plain; xterm -e less %s\n", mixed, "[text/plain][text/html]"},
        {"text/plain; less %s; needsterminal\ntext/*; nroff; copiousoutput\n", mixed,
         "plain text here[text/html]"},
        {"text/enriched; richview %s\n", alternative, "[text/enriched]"},
        {"text/plain; QUORVEL\n", single, "one part\n"},
    };
    for (const Case& c : cases) {
        // The file of the case before is removed first, so a null entry really means no file.
        // InitMailcap is not called again, so each new file has to be noticed when the next
        // message is shown.
        unlink((home + "/.mailcap").c_str());
        if (c.userMailcap)
            Write("home/.mailcap", c.userMailcap);
        Show(c.message);
        EXPECT_EQ(Body(), c.body) << (c.userMailcap ? c.userMailcap : "no ~/.mailcap");
    }
    // The system-wide list and HOME are put back because they belong to the whole process, and
    // later tests would otherwise read this test's files.
    SetSystemMailcaps(nullptr);
    setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(ReadWinDisplay, HeaderLines)
{
    // The lines cover an encoded word in Latin-1, a folded header that is not shown by default, a
    // folded one that is, and an encoded word whose charset has the name of a style.
    std::string message = "Subject: =?iso-8859-1?q?Gr=FC=DFe?=\n"
                          "X-Folded: one\n two\n"
                          "From: a@example.org\n"
                          "To: b@example.org,\n c@example.org\n"
                          "Comments: =?underline?q?styled?=\n\nbody\n";
    Show(message);
    std::string shown = Headers();
    // The string is split before the e because that letter is a hexadecimal digit: "\x9fe" would
    // be read as one escape. The bytes FC and DF of the encoded word have become the UTF-8 pairs
    // for ü and ß.
    EXPECT_NE(shown.find("Subject: Gr\xc3\xbc\xc3\x9f"
                         "e\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("To: b@example.org,\n c@example.org"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("X-Folded"), std::string::npos);
    EXPECT_EQ(shown.find("Comments"), std::string::npos);

    // The last argument makes Motif call the toggle's callbacks as if the user had pressed it, so
    // the window fills its header pane again with all the lines. Without it only the button would
    // change its look.
    XmToggleButtonSetState(XtNameToWidget(window->Shell(), "*optHeadTB"), True, True);
    std::string all = Headers();
    EXPECT_EQ(all.substr(0, 8), "Subject:");
    // The full view keeps the message's order and the line break in the folded header, so X-Folded
    // comes before From, as in the file.
    EXPECT_NE(all.find("X-Folded: one\n two\nFrom: a@example.org\nTo:"), std::string::npos) << all;
    // A charset name that is a style command is no charset.
    EXPECT_NE(all.find("\nComments: styled"), std::string::npos) << all;
    XmToggleButtonSetState(XtNameToWidget(window->Shell(), "*optHeadTB"), False, True);
}

// Text reaches the widget in UTF-8 whatever its set; a charset name never
// becomes a formatting command.
TEST_F(ReadWinDisplay, TextInEverySetBecomesUtf8)
{
    Show(Multipart("mixed", {"Content-Type: text/plain; charset=underline\n\nnot underlined",
                             "Content-Type: text/plain; charset=excerpt\n\nnot quoted",
                             "Content-Type: text/plain; charset=iso-8859-2\n\nZa\xbf\xf3\xb3\xe6",
                             "Content-Type: text/plain; charset=koi8-r\n\n \xf0\xd2\xc9"}));
    std::string body = Body();
    // Any mark of Describe would make this comparison fail: no underline, no excerpt sign and no
    // "{charset:". The four Latin-2 bytes have become two bytes each, and so have the three KOI8-R
    // bytes after the space. Those two parts check the conversion, the first two the names.
    EXPECT_EQ(body, "not underlinednot quotedZa\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 "
                    "\xd0\x9f\xd1\x80\xd0\xb8");
}

// Siblings are added in a loop: a message of very many parts displays
// without running out of stack.
TEST_F(ReadWinDisplay, TwoHundredThousandParts)
{
    std::string text = std::string(mime) + "Content-Type: multipart/mixed; boundary=b\n\n";
    // Each part adds the five characters of "--b\n\n", so 200,000 of them need 1,000,000 bytes,
    // and 100 more are enough for the last part and the closing boundary. Reserving them avoids
    // copying the text again and again as it grows.
    text.reserve(text.size() + 200000 * 5 + 100);
    for (int i = 0; i < 200000; ++i)
        text += "--b\n\n";
    text += "--b\n\nlast part\n--b--\n";
    MsgC* message = Show(text);
    ASSERT_NE(message->Body(), nullptr);
    // The empty parts count as well: 200,000 of them and the one with text. A parser that dropped
    // parts without headers or text would give a smaller number.
    EXPECT_EQ(message->Body()->ChildCount(), 200001);
    std::string body = Body();
    EXPECT_NE(body.find("last part"), std::string::npos);
}

// A small XPM part is its own icon; one that says it is larger, and a GIF,
// get the configured picture (none here).
TEST_F(ReadWinDisplay, ImagePartsAsTheirOwnIcons)
{
    // The first XPM string gives the width, height, number of colours and characters per pixel,
    // here 4, 2, 1 and 1. The large picture differs only in claiming a width of 4000, while its
    // rows stay four characters long.
    std::string small =
        "/* XPM */\nstatic char * s[] = {\n\"4 2 1 1\",\n\". c black\",\n\"....\",\n\"....\"};\n";
    std::string large = "/* XPM */\nstatic char * s[] = {\n\"4000 2 1 1\",\n\". c "
                        "black\",\n\"....\",\n\"....\"};\n";
    window->Show();
    Show(Multipart("mixed",
                   {"Content-Type: image/x-xpm\n\n" + small,
                    "Content-Type: image/x-xpm\n\n" + large, "Content-Type: image/gif\n\nGIF89a"}));
    Settle();
    std::vector<ReadIconC*> icons = window->Contents()->Icons();
    ASSERT_EQ(icons.size(), 3u);
    // The width itself is not used. The call makes the icon work out its size, and so its picture,
    // before Image() is looked at; the loop below does the same for the other two.
    icons[0]->Width();
    ASSERT_NE(icons[0]->Image(), nullptr);
    EXPECT_EQ(icons[0]->Image()->Width(), 4u);
    EXPECT_EQ(icons[0]->Image()->Height(), 2u);
    // Both other icons stay without a picture: the second because of the size it claims, the third
    // because a GIF is not used as an icon. Their parts are still listed, so the count above is
    // three.
    for (int i : {1, 2}) {
        icons[i]->Width();
        EXPECT_EQ(icons[i]->Image(), nullptr) << i;
    }
}

// The pictures are for looking at, so a wrong drawing does not fail this test; only the icon
// labels at its end are compared. Settle comes before each picture so that the window has finished
// drawing the message just set.
TEST_F(ReadWinDisplay, ScreenshotsOfThreeMessages)
{
    window->Show();
    Show("From: Ann Example <ann@example.org>\nTo: bob@example.org\nSubject: A plain message\n"
         "Date: Mon, 1 Jan 2024 10:00:00 +0000\n\nHello Bob,\n\nthis is a plain message.\n"
         "> A quoted line.\n\nAnn\n");
    Settle();
    SaveScreenshot("readwin-plain");
    Show("From: Ann Example <ann@example.org>\nSubject: An enriched message\nMIME-Version: 1.0\n"
         "Content-Type: text/enriched\n\n<bold>Bold</bold>, <italic>italic</italic> and "
         "<underline>underlined</underline>.\n\n<center>Centred</center>\n");
    Settle();
    SaveScreenshot("readwin-enriched");
    Show(std::string("From: Ann Example <ann@example.org>\n") +
         Multipart("mixed", {"Content-Type: text/plain\n\nThe picture and the notes are attached.",
                             "Content-Type: image/gif; name=\"photo.gif\"\n\nGIF89a",
                             "Content-Type: application/pdf; name=\"notes.pdf\"\n\n%PDF"}));
    Settle();
    SaveScreenshot("readwin-multipart");
    // The labels come from the name parameter of each part's Content-Type and not from the type.
    // The text part is shown in line and so has no icon.
    EXPECT_EQ(IconLabels(), (std::vector<std::string>{"photo.gif", "notes.pdf"}));
}

}  // namespace
