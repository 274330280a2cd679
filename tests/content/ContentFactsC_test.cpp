// Whether a multipart's stored text may hold a part whose text reads
// otherwise than stored: never false where a text part converts, and false
// where the only transfer encodings are those of parts that are no text.
#include "content/ContentFactsC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text. Changing "\n" to "\r\n" puts a new "\n" in
    // place, and searching from the same spot would find it forever. For the same reason "from"
    // must not be empty.
    for (size_t at = text.find(from); at != text.npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The answer may err towards true but not towards false: a needless true is allowed, while a false
// promises that no text part converts. Rows with a broken or cut-off header block therefore expect
// true even under an image type.
TEST(ContentFactsTest, AMultipartMayHoldConvertedTextOnlyWhereATextPartMayConvert)
{
    // ASCII text without a transfer encoding reads as stored, so this part alone gives false.
    const std::string text = "--b\nContent-Type: text/plain\n\nhello\n";
    // Base64 under a type that is no text, which must not count. It ends without a closing
    // delimiter so that rows can add further parts.
    const std::string octets = "--b\nContent-Type: application/octet-stream\n"
                               "Content-Transfer-Encoding: base64\n\nAAEC\n";
    // A part without a Content-Type is text by default, so base64 there gives true. In "the type
    // ends the part before", the image/png line is body text of the first part and must not be
    // taken for the type of the second. The iso-8859-1 row needs no transfer encoding at all: its
    // charset alone makes the stored byte E9 read otherwise.
    const struct {
        const char* name;
        std::string body;
        bool may;
    } cases[] = {
        {"plain text", text + "--b--\n", false},
        {"an attachment's encoding", text + octets + "--b--\n", false},
        {"encoding before type", text + "--b\nContent-Transfer-Encoding: base64\n"
                                        "Content-Type: image/png\n\nAAEC\n--b--\n", false},
        {"a text part's encoding", octets + "--b\nContent-Transfer-Encoding: base64\n\naGk=\n",
         true},
        {"a text type after the other", "--b\nContent-Type: image/png\nContent-Type: text/plain\n"
                                        "Content-Transfer-Encoding: base64\n\naGk=\n", true},
        {"the type ends the part before", "--b\nContent-Type: text/plain\n\nContent-Type: "
                                          "image/png\n--b\nContent-Transfer-Encoding: base64\n\n",
         true},
        {"a delimiter that reads as a field", "--b\n\nContent-Type: image/png\n--b:c\n"
                                              "Content-Transfer-Encoding: base64\n\naGk=\n", true},
        {"a line that begins the text", "--b\nContent-Type: image/png\nplain words\n"
                                        "Content-Transfer-Encoding: base64\n\naGk=\n", true},
        {"an envelope line", "--b\nContent-Type: image/png\nFrom me\n"
                             "Content-Transfer-Encoding: base64\n\naGk=\n", true},
        {"no empty line after", "--b\nContent-Type: image/png\n"
                                "Content-Transfer-Encoding: base64\n", true},
        {"no empty line before the text", "--b\nContent-Type: image/png\n"
                                          "Content-Transfer-Encoding: base64\naGk=\n", true},
        {"a folded type", "--b\nContent-Type: application/octet-stream;\n name=\"a.bin\"\n"
                          "Content-Transfer-Encoding: base64\n\nAAEC\n--b--\n", false},
        {"an external body", "--b\nContent-Type: message/external-body; access-type=x\n"
                             "Content-Transfer-Encoding: base64\n\n", true},
        {"a text charset", "--b\nContent-Type: text/plain; charset=iso-8859-1\n\ncaf\xe9\n",
         true},
        {"a charset in an image's block", "--b\nContent-Type: image/png; charset=iso-8859-1\n"
                                          "Content-Transfer-Encoding: base64\n\ncaf\xe9\n", false},
    };
    for (const auto& c : cases) {
        // Line ends must not change the answer, so each body runs with LF and again with CR LF.
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (crlf ? " (CR LF)" : ""));
            // The tables hold bare LF only; a CR already there would be doubled.
            std::string body = crlf ? Replaced(c.body, "\n", "\r\n") : c.body;
            EXPECT_EQ(ContentFactsC::MayHoldConvertedText(
                          CharSpanC(body.data(), static_cast<unsigned>(body.size()))),
                      c.may);
        }
    }
}

}  // namespace
