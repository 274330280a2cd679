// Every message of Python's own email test corpus, and the in-box of
// everyday charsets, read as the program reads them (the part tree, the
// text of each text part in UTF-8, the header values and file names the
// reading window shows) and compared, message by message, with what
// Python's email package reads in them.  What differs on purpose is listed
// with its reason; anything else is a fault.
#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "content/MimeParamC.h"
#include "content/MsgPartC.h"
#include "mailstore/FileMsgC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CharsetInbox.h"
#include "tests/support/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

// Reads the records the test wrote for each message (argv[1]/ours/NAME:
// a key line, a length line, that many bytes and a newline), reads the
// same message with the email package, and prints one line for each key
// whose values differ: "NAME KEY<TAB>ours<TAB>Python's".  Messages are
// the corpus files (argv[2]) and the in-box (argv[3]), "inbox.N" from 1.
const char* const compareScript = R"PY(
import sys, os, email, mailbox
from email import policy

ours_dir, corpus, spool = sys.argv[1:4]

def records(path):
    data = open(path, 'rb').read()
    out, pos = {}, 0
    while pos < len(data):
        key_end = data.index(b'\n', pos)
        len_end = data.index(b'\n', key_end + 1)
        n = int(data[key_end + 1:len_end])
        out[data[pos:key_end].decode()] = data[len_end + 1:len_end + 1 + n].decode('utf-8')
        pos = len_end + 2 + n
    return out

def walk(m, parent=None):
    yield m, parent
    if m.get_content_type() == 'message/delivery-status':
        return
    if m.is_multipart():
        for p in m.get_payload():
            yield from walk(p, m)

def shown(value):
    return ''.join(value.splitlines())

def read(m):
    out = {}
    nodes = list(walk(m))
    out['tree'] = ' '.join(p.get_content_type() for p, _ in nodes)
    for i, (p, parent) in enumerate(nodes):
        if i == 0 or (parent is not None and parent.get_content_type() == 'message/rfc822'):
            for name in ('subject', 'from', 'to', 'cc'):
                if p[name] is not None:
                    out['%d.%s' % (i, name)] = shown(str(p[name]))
        external = parent is not None and parent.get_content_type() == 'message/external-body'
        if p.get_content_maintype() == 'text' and not external:
            try:
                out['%d.text' % i] = p.get_content()
            except Exception as e:
                out['%d.text' % i] = 'error: %r' % e
        if p.get_filename() is not None:
            out['%d.filename' % i] = str(p.get_filename())
    return out

# An address header Python writes in its own form (comments dropped,
# quotes added): the same when ours reads as the same addresses.
def same(key, ours, theirs):
    if ours == theirs:
        return True
    if key.split('.')[-1] not in ('from', 'to', 'cc'):
        return False
    try:
        return str(policy.default.header_factory('To', ours)) == theirs
    except Exception:
        return False

messages = []
for name in sorted(os.listdir(corpus)):
    if name.startswith('msg_') and name.endswith('.txt'):
        raw = open(os.path.join(corpus, name), 'rb').read()
        messages.append((name, email.message_from_bytes(raw, policy=policy.default)))
box = mailbox.mbox(spool)
for n, key in enumerate(box.keys(), 1):
    messages.append(('inbox.%d' % n, email.message_from_bytes(box.get_bytes(key),
                                                               policy=policy.default)))

for name, m in messages:
    path = os.path.join(ours_dir, name)
    if not os.path.exists(path):
        print('%s read\tnothing\tthe message' % name)
        continue
    ours, theirs = records(path), read(m)
    if ours.get('tree') != theirs['tree']:
        keys = ['tree']
    else:
        keys = sorted(set(ours) | set(theirs))
    for key in keys:
        a, b = ours.get(key), theirs.get(key)
        if not same(key, a, b) if a is not None and b is not None else a != b:
            print('%s %s\t%r\t%r' % (name, key, a, b))
)PY";

// What the program reads in one message, in the records the script reads.
class Reading {
public:
    explicit Reading(const std::string& file) : out(file, std::ios::binary) {}

    void Message(MsgC& message)
    {
        AddPart(message, message.Body(), true);
        Record("tree", tree);
    }

private:
    void Record(const std::string& key, const std::string& value)
    {
        out << key << "\n" << value.size() << "\n" << value << "\n";
    }
    std::string Node() const { return std::to_string(count - 1) + "."; }

    // A header as the reading window shows it: its line, the key and the
    // colon left out, and unfolded (the window keeps an unencoded line's
    // breaks, Python's value has none).
    void AddHeaders(MsgC& message)
    {
        for (const char* name : {"subject", "from", "to", "cc"}) {
            HeaderC* header = message.Header(name);
            if (!header)
                continue;
            StringC line;
            header->AppendShown(line);
            std::string text = Str(line).substr(header->key.length + 1);
            text.erase(0, text.find_first_not_of(" \t"));
            text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
            Record(Node() + name, text);
        }
    }

    void Add(const std::string& type)
    {
        tree += (tree.empty() ? "" : " ") + type;
        ++count;
    }

    void AddPart(MsgC& message, MsgPartC* part, bool top)
    {
        if (!part)
            return;
        if (part->accessType != ACCESS_INLINE) {
            // The outer type stands in the external header block's place.
            Add("message/external-body");
            if (top)
                AddHeaders(message);
            if (MimeParamC* name = part->FindParam("name", part->extParams))
                Record(Node() + "filename", Str(name->value));
            Add(Str(part->typeText));
            return;
        }
        Add(Str(part->typeText));
        if (top)
            AddHeaders(message);
        if (part->group == GROUP_TEXT) {
            StringC bytes;
            if (part->bodyBytes > 0)
                message.GetPartData(part, bytes);
            StringC text;
            part->AppendTextAsUtf8(bytes, text);
            Record(Node() + "text", Str(text));
        }
        MimeParamC* name = part->Param("filename");
        if (!name)
            name = part->FindParam("name", part->typeParams);
        if (name)
            Record(Node() + "filename", Str(name->value));
        if (part->kind == CT_MESSAGE_RFC822) {
            if (auto* enclosed = dynamic_cast<MsgC*>(part->EmbeddedMsg()))
                AddPart(*enclosed, enclosed->Body(), true);
        }
        for (MsgPartC* child = part->child; child; child = child->next)
            AddPart(message, child, false);
    }

    std::ofstream out;
    std::string tree;
    int count = 0;
};

// Where Python keeps its email test corpus: the email package's tests of
// Debian's python3 (libpython3.11-testsuite), else of the python3 first on
// the path.
std::string CorpusDir()
{
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        std::string dir = CommandOutput(std::string(python) +
                                        " -c 'import test.test_email, os; "
                                        "print(os.path.dirname(test.test_email.__file__))' "
                                        "2>/dev/null");
        while (!dir.empty() && dir.back() == '\n')
            dir.pop_back();
        struct stat st;
        if (!dir.empty() && stat((dir + "/data").c_str(), &st) == 0)
            return dir + "/data";
    }
    return "";
}

std::vector<std::string> CorpusMessages(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            if (name.rfind("msg_", 0) == 0 && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".txt") == 0)
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each difference left, by message and key, and why it stands.
const std::map<std::string, const char*> deliberate = {
    // A multipart inside one with the same boundary: every part the sender
    // put in is read; Python closes both at the inner closing delimiter
    // and drops the parts after it.
    {"msg_15.txt tree", "nested multipart with the outer boundary"},
    {"msg_39.txt tree", "nested multiparts with the outer boundary"},
    // A multipart whose boundary parameter is missing or cut is reported
    // as malformed and shown as one plain body; Python gives a multipart
    // of no parts, no text at all.
    {"msg_25.txt tree", "boundary parameter cut short"},
    {"msg_41.txt tree", "no boundary parameter"},
    // Each delimiter line opens a part, so two in a row hold an empty
    // text/plain part, which shows nothing; Python passes over them.
    {"msg_37.txt tree", "delimiter lines in a row"},
    // A multipart in which no delimiter of its own boundary occurs is read
    // as the text it holds, which is all there is; Python gives a multipart
    // of no parts.
    {"msg_17.txt tree", "its boundary never occurs"},
    {"msg_31.txt tree", "only another boundary occurs"},
};

class PythonReadingTest : public StoreFiles {
protected:
    CapturingReporter reports;
};

TEST_F(PythonReadingTest, EveryMessageReadsAsPythonReadsIt)
{
    std::string corpus = CorpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "Python's email test corpus is not installed "
                        "(Debian package libpython3.11-testsuite)";
    mkdir(Path("inbox").c_str(), 0700);
    mkdir(Path("ours").c_str(), 0700);
    mkdir(Path("corpus").c_str(), 0700);
    int status = 0;
    std::string made = CommandOutput("/usr/bin/python3 " +
                                         ShellWord(Write("inbox.py", CharsetInboxScript())) + " " +
                                         ShellWord(Path("inbox")) + " 2>&1",
                                     &status);
    ASSERT_EQ(status, 0) << made;

    std::vector<std::string> names = CorpusMessages(corpus);
    ASSERT_GT(names.size(), 40u);
    for (const std::string& name : names) {
        // A copy: a folder may leave its index and lock files beside it.
        std::string file = Write("corpus/" + name, Read(corpus + "/" + name));
        Reading reading(Path("ours/" + name));
        // A file that begins with a separator line is a folder of one.
        UnixFolderC folder(file.c_str(), false);
        if (folder.opened && folder.Scan() && folder.MsgCount() == 1) {
            reading.Message(*folder.MsgAt(0));
        } else {
            FileMsgC message(file.c_str(), 0, -1, false);
            reading.Message(message);
        }
    }
    UnixFolderC inbox(Path("inbox/spool").c_str(), false);
    ASSERT_TRUE(inbox.opened);
    ASSERT_TRUE(inbox.Scan());
    for (unsigned n = 0; n < inbox.MsgCount(); ++n) {
        Reading reading(Path("ours/inbox." + std::to_string(n + 1)));
        reading.Message(*inbox.MsgAt(n));
    }

    std::string differences =
        CommandOutput("/usr/bin/python3 " + ShellWord(Write("compare.py", compareScript)) + " " +
                          ShellWord(Path("ours")) + " " + ShellWord(corpus) + " " +
                          ShellWord(Path("inbox/spool")) + " 2>&1",
                      &status);
    ASSERT_EQ(status, 0) << differences;
    std::set<std::string> found;
    std::istringstream lines(differences);
    for (std::string line; std::getline(lines, line);) {
        std::string where = line.substr(0, line.find('\t'));
        found.insert(where);
        EXPECT_TRUE(deliberate.count(where)) << line;
    }
    // An older corpus may lack a message the table names.
    for (const auto& [where, why] : deliberate) {
        if (!std::count(names.begin(), names.end(), where.substr(0, where.find(' '))))
            continue;
        EXPECT_TRUE(found.count(where)) << where << " (" << why << ") now reads as Python does";
    }
}

}  // namespace
