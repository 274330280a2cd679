// Body structures read into part trees: shapes, types, parameters, sizes and
// section numbers from written structures, from broken and hostile ones, and
// from a real server's answer.
#include "mailstore/ImapBodyReaderC.h"

#include "ImapPeers.h"
#include "content/HeaderC.h"
#include "content/MimeParamC.h"
#include "content/MsgPartC.h"
#include "foundation/ProcessSwitches.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/LoginCache.h"

#include <gtest/gtest.h>

#include <climits>
#include <iostream>
#include <sstream>
#include <vector>

// Copies by length, so bytes after an embedded zero would be kept, and a null data pointer gives
// an empty string instead of reaching the std::string constructor.
static std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

// number "=" type, parameters, encoding, id, description, enclosed subject,
// body bytes "/" lines, then the children in parentheses.
static std::string Shape(const MsgPartC* part)
{
    std::string s = Str(part->partNumber) + "=" + Str(part->typeText);
    for (const MimeParamC* p = part->typeParams; p; p = p->next)
        s += ";" + std::string(p->key.data, p->key.length) + "=" +
             std::string(p->value.data, p->value.length);
    const struct {
        const char* name;
        const char* label;
    } headers[] = {{"Content-Transfer-Encoding", " enc="},
                   {"Content-Id", " id="},
                   {"Content-Description", " desc="}};
    // A header the part doesn't have leaves out its label too, so an expected shape without " id="
    // also checks that no Content-Id was made up from a NIL field.
    for (const auto& h : headers) {
        StringC value;
        if (part->GetHeaderText(CharSpanC(h.name), value))
            s += h.label + Str(value);
    }
    if (part->embeddedSubject) {
        StringC subject;
        part->embeddedSubject->GetValueText(subject);
        s += " subj=" + Str(subject);
    }
    // Children come before the parent's own sizes, so in "=multipart/mixed(1=text/plain 1/-1)
    // -1/-1" the last pair belongs to the multipart. Nothing before "=" means that the part has an
    // empty number.
    if (part->child) {
        s += "(";
        for (const MsgPartC* c = part->child; c; c = c->next)
            s += (c == part->child ? "" : ",") + Shape(c);
        s += ")";
    }
    // Both counts are printed even when the structure gave none; they then show as -1, which keeps
    // "not stated" apart from a real 0.
    return s + " " + std::to_string(part->bodyBytes) + "/" + std::to_string(part->bodyLines);
}

struct ReadResult {
    std::string shape;
    bool failed;
    std::string errors;
};

// Reads one structure as a whole: the reader fills the tree under root, the numbering runs over
// the finished tree, and Shape turns it into text. Syntax errors are caught from std::cerr, which
// is how the tests can compare their exact wording.
static ReadResult ReadStructure(const std::string& structure)
{
    std::ostringstream errors;
    std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());
    StringC text;
    // The length is passed along because the test structures contain 8-bit bytes and may be empty;
    // the reader's input is then exactly the string's bytes.
    text.Set(structure.data(), static_cast<unsigned>(structure.size()));
    MsgPartC root;
    ImapBodyReaderC reader(text);
    reader.Read(&root);
    NumberImapParts(&root);
    // The old buffer must be back before this function returns, since std::cerr would otherwise
    // keep pointing into the local stream after its end.
    std::cerr.rdbuf(saved);
    return {Shape(&root), reader.Failed(), errors.str()};
}

TEST(ImapBodyReader, StructuresGiveTheirTrees)
{
    // Sizes are the last numbers of a part: "7BIT" 1152 23 becomes 1152/23, while the pdf states
    // only 4000 and so ends in 4000/-1. For the enclosed message the 12 lines stand after its
    // envelope and its whole inner structure, so 300/12 also proves that both were skipped to the
    // right place; the two inner texts must not appear as children. Left out types fall back to
    // text/plain, audio/basic or x-unknown.
    const struct {
        const char* what;
        std::string structure;
        std::string shape;
    } cases[] = {
        {"plain", R"(("TEXT" "PLAIN" ("CHARSET" "us-ascii") NIL NIL "7BIT" 1152 23))",
         "1=text/plain;charset=us-ascii enc=7BIT 1152/23"},
        {"mixed with attachments",
         R"((("text" "plain" ("charset" "utf-8") NIL NIL "quoted-printable" 40 2))"
         R"(("application" "pdf" ("name" "r.pdf") "<id@x>" "The report" "base64" 4000) "MIXED"))",
         "=multipart/mixed(1=text/plain;charset=utf-8 enc=quoted-printable 40/2,"
         "2=application/pdf;name=r.pdf enc=base64 id=<id@x> desc=The report 4000/-1) -1/-1"},
        {"alternative inside mixed",
         R"(((("text" "plain" NIL NIL NIL "7bit" 10 1)("text" "html" NIL NIL NIL "7bit" 20 1))"
         R"( "alternative")("image" "png" NIL NIL NIL "base64" 99) "mixed"))",
         "=multipart/mixed(1=multipart/alternative(1.1=text/plain enc=7bit 10/1,"
         "1.2=text/html enc=7bit 20/1) -1/-1,2=image/png enc=base64 99/-1) -1/-1"},
        {"enclosed message keeps its subject only",
         R"((("text" "plain" NIL NIL NIL "7bit" 5 1)("message" "rfc822" NIL NIL NIL "7bit" 300)"
         R"( ("Mon, 1 Jan 2024" "Inner subject" (("A" NIL "a" "example.org")) NIL NIL)"
         R"( (("B" NIL "b" "example.org")("C" NIL "c" "example.org")) NIL NIL NIL "<m@x>"))"
         R"( (("text" "plain" NIL NIL NIL "7bit" 50 2)("text" "html" NIL NIL NIL "7bit" 50 2))"
         R"( "alternative") 12) "mixed"))",
         "=multipart/mixed(1=text/plain enc=7bit 5/1,"
         "2=message/rfc822 enc=7bit subj=Inner subject 300/12) -1/-1"},
        {"multipart with one child inside a multipart",
         R"(((("text" "plain" NIL NIL NIL "7bit" 5 1) "alternative"))"
         R"(("text" "plain" NIL NIL NIL "7bit" 6 1) "mixed"))",
         "=multipart/mixed(1=multipart/alternative(1.1=text/plain enc=7bit 5/1) -1/-1,"
         "2=text/plain enc=7bit 6/1) -1/-1"},
        {"root multipart with one child", R"((("text" "plain" NIL NIL NIL "7bit" 5 1) "mixed"))",
         "=multipart/mixed(1=text/plain enc=7bit 5/1) -1/-1"},
        {"8-bit value in a literal",
         "(\"text\" \"plain\" (\"charset\" \"iso-8859-1\" \"name\" {10}\r\nr\xe9sum\xe9.txt)"
         " NIL NIL NIL 3 1)",
         "1=text/plain;charset=iso-8859-1;name=r\xe9sum\xe9.txt 3/1"},
        {"types and subtypes left out", R"((NIL NIL NIL NIL NIL NIL 0))", "1=text/plain 0/-1"},
        {"audio without subtype", R"(("AUDIO" NIL NIL NIL NIL NIL 8))", "1=audio/basic 8/-1"},
        {"unknown type without subtype", R"(("foo" "" NIL NIL NIL NIL 8))", "1=foo/x-unknown 8/-1"},
        {"extension data of a structure is skipped",
         R"((("text" "plain" ("charset" "us-ascii") NIL NIL "7bit" 3 1 NIL ("inline" NIL) NIL NIL))"
         R"( "mixed" ("boundary" "b") ("attachment" ("filename" "f(1).txt")) NIL NIL))",
         "=multipart/mixed(1=text/plain;charset=us-ascii enc=7bit 3/1) -1/-1"},
        {"a description with a line break stays one header",
         "(\"text\" \"plain\" NIL NIL {12}\r\nline\r\nBcc: x NIL 1)",
         "1=text/plain desc=line  Bcc: x 1/-1"},
        {"text after the structure is ignored",
         R"(("text" "plain" NIL NIL NIL NIL 1) FLAGS (\Seen)) trailing ((()", "1=text/plain 1/-1"},
    };
    for (const auto& c : cases) {
        ReadResult result = ReadStructure(c.structure);
        EXPECT_EQ(result.shape, c.shape) << c.what;
        // Failed() and the error text are checked separately, so a reader that complains but
        // carries on, or gives up silently, is noticed as well.
        EXPECT_FALSE(result.failed) << c.what << ": " << result.errors;
        EXPECT_EQ(result.errors, "") << c.what;
    }
}

// The Content-Type text is built from the pairs: no key or value may add,
// split or end a parameter.
TEST(ImapBodyReader, ParameterPairsStayPairs)
{
    // A separator inside a value stays in that value, so "a; evil=b" still yields the one key
    // "name". A key that is empty or holds "=" or "; " loses its whole pair, and the pair after it
    // must survive: the last row has three pairs and keeps only "next".
    const struct {
        const char* params;
        const char* keys;
    } cases[] = {
        {R"(("name" "a; evil=b"))", "name"},
        {R"(("name" "a\"; evil=\"b" "next" "c"))", "name next"},
        {R"(("name" "a\\" "next" "c"))", "name next"},
        {R"(("a; evil" "b" "next" "c"))", "next"},
        {R"(("a=b" "c" "" "d" "next" "c"))", "next"},
    };
    for (const auto& c : cases) {
        std::string structure = std::string(R"(("text" "plain" )") + c.params + " NIL NIL NIL 1)";
        StringC text = structure.c_str();
        MsgPartC part;
        ImapBodyReaderC reader(text);
        reader.Read(&part);
        EXPECT_FALSE(reader.Failed()) << c.params;
        // Only the keys are gathered: a value that broke out of its quotes would show up here as
        // an additional key, and one that swallowed its neighbour as a missing one.
        std::string keys;
        for (const MimeParamC* p = part.typeParams; p; p = p->next)
            keys += (keys.empty() ? "" : " ") + std::string(p->key.data, p->key.length);
        EXPECT_EQ(keys, c.keys) << c.params;
    }
}

TEST(ImapBodyReader, BrokenStructuresKeepWhatWasRead)
{
    // The ceiling expected for sizes and line counts too large to hold. Digits beyond it are no
    // error: with a 64-bit long both numbers of that case read as 2305843009213693951.
    const std::string absurd = std::to_string(LONG_MAX / 4);
    // Each error quotes the text from where the reader stopped, so the wording also pins the
    // position. A part is in the tree before its fields are read: the cut off second child still
    // shows as "2= -1/-1". Its type and subtype appear only once the parameter list has been read,
    // which is why a bad list leaves "1= -1/-1" although "text" and "plain" stood before it. NIL
    // for a number and a stray word between addresses are passed over without an error.
    const struct {
        const char* what;
        std::string structure;
        std::string shape;
        std::string error;
    } cases[] = {
        {"empty", "", "1= -1/-1", "Syntax error.  Expecting body part: \n"},
        {"NIL alone", "NIL", "1= -1/-1", "Syntax error.  Expecting body part: NIL\n"},
        {"unbalanced multipart", R"((("text" "plain" NIL NIL NIL "7bit" 5 1)("text" "html")",
         "=multipart/mixed(1=text/plain enc=7bit 5/1,2= -1/-1) -1/-1",
         "Syntax error.  Expecting parameter list: \n"},
        {"unbalanced single part", R"(("text" "plain" NIL NIL NIL "7bit" 5 1)",
         "1=text/plain enc=7bit 5/1", "Syntax error.  Expecting body part: \n"},
        {"absurd size and lines",
         R"(("text" "plain" NIL NIL NIL NIL 99999999999999999999999999 1234567890123456789012))",
         "1=text/plain " + absurd + "/" + absurd, ""},
        {"absurd literal", "(\"text\" {999999999}\r\nplain NIL NIL NIL NIL 1)", "1= -1/-1",
         "Syntax error.  Expecting body part: {999999999}\n"},
        {"parameter list of one key", R"(("text" "plain" ("charset") NIL NIL NIL 1))", "1= -1/-1",
         "Syntax error.  Expecting parameter list: ) NIL NIL NIL 1)\n"},
        {"parameter list that is a word", R"(("text" "plain" none NIL NIL NIL 1))", "1= -1/-1",
         "Syntax error.  Expecting parameter list: none NIL NIL NIL 1)\n"},
        {"envelope that is a word",
         R"(("message" "rfc822" NIL NIL NIL NIL 9 junk ("text" "plain" NIL NIL NIL NIL 1) 2))",
         "1=message/rfc822 9/-1",
         "Syntax error.  Expecting envelope: junk (\"text\" \"plain\" NIL NIL NIL NIL 1) 2)\n"},
        {"address list that is a word",
         R"(("message" "rfc822" NIL NIL NIL NIL 9 ("d" "s" x NIL NIL NIL NIL NIL NIL NIL) NIL 2))",
         "1=message/rfc822 subj=s 9/-1",
         "Syntax error.  Expecting address list: x NIL NIL NIL NIL NIL NIL NIL) NIL 2)\n"},
        {"address of two strings",
         R"(("message" "rfc822" NIL NIL NIL NIL 9 ("d" "s" (("Ann" NIL)) NIL NIL NIL NIL NIL NIL NIL) NIL 2))",
         "1=message/rfc822 subj=s 9/-1",
         "Syntax error.  Expecting address: )) NIL NIL NIL NIL NIL NIL NIL) NIL 2)\n"},
        {"word between addresses",
         R"(("message" "rfc822" NIL NIL NIL NIL 9 ("d" "s" (("Ann" NIL "ann" "x.org") junk NIL ("Bob" NIL "bob" "x.org")) NIL NIL NIL NIL NIL NIL NIL) ("text" "plain" NIL NIL NIL NIL 1) 2))",
         "1=message/rfc822 subj=s 9/2", ""},
        {"NIL where a size and lines stand", R"(("text" "plain" NIL NIL NIL NIL NIL NIL))",
         "1=text/plain -1/-1", ""},
        {"missing size", R"(("text" "plain" NIL NIL NIL))", "1=text/plain -1/-1",
         "Syntax error.  Expecting body part: )\n"},
        {"multipart without subtype", R"((("text" "plain" NIL NIL NIL NIL 1)))",
         "=multipart/mixed(1=text/plain 1/-1) -1/-1", "Syntax error.  Expecting body part: )\n"},
    };
    for (const auto& c : cases) {
        ReadResult result = ReadStructure(c.structure);
        EXPECT_EQ(result.shape, c.shape) << c.what;
        // A case with an empty error text is expected to succeed, so failure and message must go
        // together in both directions.
        EXPECT_EQ(result.failed, !c.error.empty()) << c.what;
        EXPECT_EQ(result.errors, c.error) << c.what;
    }
}

TEST(ImapBodyReader, DeepNestingIsBoundedAndLongRestsAreCut)
{
    // Each parenthesis opens one more multipart, far more levels than the stack could take if the
    // reader followed them all by recursion.
    std::string deep(100000, '(');
    ReadResult result = ReadStructure(deep);
    EXPECT_TRUE(result.failed);
    // The bound keeps the tree and the stack small: the levels up to the
    // bound become multiparts, the one below them is refused.
    size_t depth = 0;
    // The opening parenthesis is part of the searched text, and Shape writes it only for a part
    // with children. The deepest multipart counts too, because the refused part below it is still
    // its child. Depths 0 to MAX_DEPTH make MAX_DEPTH + 1 levels.
    for (size_t at = result.shape.find("=multipart/mixed("); at != std::string::npos;
         at = result.shape.find("=multipart/mixed(", at + 1))
        depth++;
    EXPECT_EQ(depth, static_cast<size_t>(MsgPartC::MAX_DEPTH + 1));
    // Nearly all of the input is still unread at this point; the message quotes only the first 200
    // characters of it.
    EXPECT_EQ(result.errors, "Syntax error.  Expecting body part: " + std::string(200, '(') + "\n");

    // Every round opens a message whose envelope is NIL and whose body is the next message, so the
    // nesting goes through enclosed messages instead of multiparts and has to be bounded there as
    // well.
    std::string deepEnvelopes = "(";
    for (int i = 0; i < 5000; i++)
        deepEnvelopes += "\"message\" \"rfc822\" NIL NIL NIL NIL 1 NIL (";
    result = ReadStructure(deepEnvelopes);
    EXPECT_TRUE(result.failed);
    // The enclosed messages leave no children behind. The outermost keeps its size of 1, but its
    // line count stands after the enclosed body that failed, so it stays at -1.
    EXPECT_EQ(result.shape, "1=message/rfc822 1/-1");
}

TEST(ImapBodyReader, TracesAtDebugLevels)
{
    // One structure that passes through all the steps that are traced: a first and a second child
    // of a multipart, a parameter, an enclosed message, and an envelope with a subject and an
    // address.
    const std::string structure =
        R"((("text" "plain" ("charset" "us-ascii") NIL NIL NIL 5 1)("message" "rfc822" NIL NIL)"
        R"( NIL NIL 9 (NIL "Inner" (("Ann" NIL "ann" "x.org")) NIL NIL NIL NIL NIL NIL NIL))"
        R"( ("text" "plain" NIL NIL NIL NIL 1) 2) "mixed"))";
    // Level 2 reports the parts as they are created but not the single tokens, so "Found" must be
    // absent there; level 3 adds the tokens and the scanning of lists.
    const struct {
        int level;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {0, {}, {"Creating"}},
        {2,
         {"Creating first child in multipart\n", "Creating another child in multipart\n",
          "Creating child in message/rfc822\n"},
         {"Found"}},
        {3,
         {"Scanning parameters\n", "Found param [charset=us-ascii]\n", "Found text [Inner]\n",
          "Found number [9]\n", "Scanning envelope\n", "Scanning address list\n",
          "Scanning address\n"},
         {}},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        SetDebugLevel(c.level);
        ReadResult result = ReadStructure(structure);
        // The level goes back to 0 before anything is checked, so the other tests run untraced
        // whatever this case finds. Capturing has to end in each round too, as googletest allows
        // only one capture of stdout at a time.
        SetDebugLevel(0);
        std::string traces = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(result.failed) << result.errors;
        for (const auto& text : c.present)
            EXPECT_NE(traces.find(text), std::string::npos) << c.level << " " << text;
        for (const auto& text : c.absent)
            EXPECT_EQ(traces.find(text), std::string::npos) << c.level << " " << text;
    }
}

TEST(ImapBodyReader, SectionsForHeadersAndBodies)
{
    StringC text = R"((("text" "plain" NIL NIL NIL NIL 1)((("text" "plain" NIL NIL NIL NIL 1))"
                   R"( "alternative") "mixed") "mixed"))";
    MsgPartC root;
    ImapBodyReaderC reader(text);
    reader.Read(&root);
    NumberImapParts(&root);
    MsgPartC* first = root.child;
    // The second child is a multipart holding a multipart holding a text, so this is part 2, then
    // 2.1, then 2.1.1.
    MsgPartC* inner = first->next->child->child;
    StringC single = R"(("text" "plain" NIL NIL NIL NIL 1))";
    MsgPartC plain;
    ImapBodyReaderC plainReader(single);
    plainReader.Read(&plain);
    NumberImapParts(&plain);

    // The two dialects differ only in how they name headers: ".MIME" or ".0" after the part
    // number, and for the root, which has no number, "HEADER" or "0". A message of a single part
    // is numbered 1 and asked for like any other numbered part, not like a root multipart.
    const struct {
        const MsgPartC* part;
        const char* rev1Header;
        const char* oldHeader;
        const char* body;
    } cases[] = {
        {&root, "BODY[HEADER]", "BODY[0]", "BODY[TEXT]"},
        {first, "BODY[1.MIME]", "BODY[1.0]", "BODY[1]"},
        {inner, "BODY[2.1.1.MIME]", "BODY[2.1.1.0]", "BODY[2.1.1]"},
        {&plain, "BODY[1.MIME]", "BODY[1.0]", "BODY[1]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str(ImapPartSection(c.part, true, true)), c.rev1Header);
        EXPECT_EQ(Str(ImapPartSection(c.part, true, false)), c.oldHeader);
        EXPECT_EQ(Str(ImapPartSection(c.part, false, true)), c.body);
        EXPECT_EQ(Str(ImapPartSection(c.part, false, false)), c.body);
    }
}

TEST(ImapBodyReaderDovecot, TreeOfTheServersAnswer)
{
    DovecotPeer dovecot;
    ASSERT_TRUE(dovecot.Start({{"testuser", "secret"}}, "")) << dovecot.Log();
    TestAsker asker;
    asker.logins = {{"testuser", "secret"}};
    ImapServerC* server = FindImapServer(dovecot.address.c_str());
    ASSERT_TRUE(server->connected) << dovecot.Log();

    // The parts cover what the fetches below depend on: a multipart with one child inside another
    // multipart, an enclosed message, and a file name with raw 8-bit bytes that has to come
    // through the server's answer unchanged.
    const std::string message =
        "From: a@example.org\nSubject: parts\nMIME-Version: 1.0\n"
        "Content-Type: multipart/mixed; boundary=\"outer\"\n\n"
        "--outer\nContent-Type: text/plain; charset=iso-8859-1\n"
        "Content-Transfer-Encoding: quoted-printable\n\nHello =E9\n"
        "--outer\nContent-Type: multipart/alternative; boundary=\"alt\"\n\n"
        "--alt\nContent-Type: text/html\n\n<p>only</p>\n--alt--\n"
        "--outer\nContent-Type: message/rfc822\nContent-Description: forwarded\n\n"
        "Subject: inner\n\ninner body\n"
        "--outer\nContent-Type: application/octet-stream; name=\"r\xe9sum\xe9.bin\"\n"
        "Content-Transfer-Encoding: base64\n\nAAEC\n--outer--\n";
    StringListC replies;
    ASSERT_TRUE(server->Append("INBOX", StringC(message.c_str()), replies));
    // The last entry of replies is the command's final status, here already without its tag, so it
    // starts with "OK" when the server took the message.
    ASSERT_EQ(Str(*replies[replies.Size() - 1]).substr(0, 2), "OK");
    replies.RemoveAll();
    ASSERT_TRUE(server->Select("INBOX", replies));

    StringC data, flags, status;
    ASSERT_TRUE(server->Fetch(1, "BODY", data, flags, status));
    MsgPartC root;
    ImapBodyReaderC reader(data);
    reader.Read(&root);
    EXPECT_FALSE(reader.Failed()) << Str(data);
    // The numbers are needed for more than the comparison: FindPart looks parts up by them and
    // ImapPartSection builds the section names from them.
    NumberImapParts(&root);
    // The sizes are the server's own, counted with CRLF line ends and without the line end that
    // belongs to the boundary. "Hello =E9" is 9 bytes with 0 lines; the enclosed message is 14 + 2
    // + 2 + 10 = 28 bytes with 2 lines. The html part names no charset, and the server fills in
    // us-ascii.
    EXPECT_EQ(Shape(&root),
              "=multipart/mixed(1=text/plain;charset=iso-8859-1 enc=quoted-printable 9/0,"
              "2=multipart/alternative(2.1=text/html;charset=us-ascii enc=7bit 11/0) -1/-1,"
              "3=message/rfc822 enc=7bit desc=forwarded subj=inner 28/2,"
              "4=application/octet-stream;name=r\xe9sum\xe9.bin enc=base64 4/-1) -1/-1")
        << Str(data);

    const struct {
        const char* number;
        bool header;
        const char* expected;
    } fetches[] = {
        {"1", true, "Content-Type: text/plain; charset=iso-8859-1\n"},
        {"2.1", false, "<p>only</p>"},
        {"3", false, "Subject: inner\n\ninner body"},
        {"4", false, "AAEC"},
    };
    for (const auto& f : fetches) {
        MsgPartC* part = root.FindPart(CharSpanC(f.number));
        ASSERT_NE(part, nullptr) << f.number;
        // The dialect follows from the protocol level the connection found, so the header of part
        // 1 is asked for as "1.MIME" at level 4 and as "1.0" otherwise.
        StringC section = ImapPartSection(part, f.header, server->protocolLevel == 4);
        ASSERT_TRUE(server->Fetch(1, section.data, data, flags, status)) << section.data;
        // A search, not a comparison, because a fetched header goes on after the expected line.
        // The expected texts have plain "\n", so line ends are already converted in data, although
        // the sizes above count CRLF.
        EXPECT_NE(Str(data).find(f.expected), std::string::npos)
            << section.data << ": " << Str(data);
    }
    CloseImapServers();
    // Logins are cached by address beyond the life of a connection, so this one is dropped along
    // with the closed connections.
    ForgetLogin(dovecot.address.c_str());
}
