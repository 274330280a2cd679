// Python's email package (policy default) and mailbox module as the reader
// of what was sent: a message file, or one message of an mbox folder, is
// read and each expectation checked; the result lists what does not hold,
// empty when everything does.
//
// Expectations, KEY=VALUE:
//   "text"       the text stands exactly once in the decoded text parts
//   "file"       PATH:CHARSET, a file the user included: exactly one leaf
//                part's decoded payload is its bytes, or else its text (its
//                bytes read in CHARSET) stands exactly once in the decoded
//                text parts; never both
//   "type", "charset", "cte"  of the top part ("None" when absent)
//   "addresses:NAME", "names:NAME"  an address header's addresses and
//                display names, comma-joined
//   "header:NAME"  the decoded value ("None" when absent)
//   "present:NAME" whether the message has the header ("True", "False")
//   "messages"   (a folder only) how many messages it holds
//   "filename"   exactly one leaf part is named so, read alike under the
//                policies default and compat32
// Every part's defects are listed as mismatches too, and so is a raw 8-bit
// byte in any header block, an encoded word in a Content-Type or
// Content-Disposition, an 8-bit text part without a charset, and a file's
// text standing in-line where it does not begin a line.
#ifndef QRV_TESTS_SUPPORT_SENTMAILORACLE_H
#define QRV_TESTS_SUPPORT_SENTMAILORACLE_H

#include "tests/support/CommandOutput.h"

#include <string>
#include <vector>

inline const char* SentMailOracleScript()
{
    return R"PY(
import sys, email, mailbox
from email import policy

source, rest = sys.argv[1], sys.argv[2:]
count = None
if source.startswith('mbox:'):
    path, _, index = source[5:].rpartition(':')
    box = mailbox.mbox(path, factory=None, create=False)
    keys = box.keys()
    count = len(keys)
    if int(index) >= count:
        print('the folder holds %d messages, no message %s' % (count, index))
        sys.exit(0)
    raw = box.get_bytes(keys[int(index)])
else:
    raw = open(source, 'rb').read()
m = email.message_from_bytes(raw, policy=policy.default)
m32 = email.message_from_bytes(raw, policy=policy.compat32)

leaves = [p for p in m.walk() if not p.is_multipart()]
texts = []
for p in leaves:
    if p.get_content_maintype() == 'text' and not p.get_filename():
        try:
            texts.append(p.get_content())
        except Exception as e:
            print('%s: %r' % (p.get_content_type(), e))

def times(needle):
    return sum(t.count(needle) for t in texts)

def misplaced(needle):
    # Places where the text stands in-line without beginning a line.
    n = 0
    for t in texts:
        at = t.find(needle)
        while at >= 0:
            n += at > 0 and t[at - 1] != '\n'
            at = t.find(needle, at + 1)
    return n

def check(key, want):
    if key == 'text':
        n = times(want)
        return None if n == 1 else 'typed text %r stands %d times in %r' % (want, n, texts)
    if key == 'file':
        path, _, charset = want.rpartition(':')
        data = open(path, 'rb').read()
        whole = sum(1 for p in leaves if p.get_payload(decode=True) == data)
        inline = times(data.decode(charset, 'replace'))
        if whole + inline == 1 and not misplaced(data.decode(charset, 'replace')):
            return None
        return '%s: %d parts hold its bytes, its text stands %d times in %r' % (
            path, whole, inline, texts)
    if key == 'type':
        got = m.get_content_type()
    elif key == 'charset':
        got = str(m.get_param('charset'))
    elif key == 'cte':
        got = str(m['content-transfer-encoding'])
    elif key.startswith('addresses:'):
        h = m[key[10:]]
        got = ','.join(a.addr_spec for a in h.addresses) if h is not None else ''
    elif key.startswith('names:'):
        h = m[key[6:]]
        got = ','.join(a.display_name for a in h.addresses) if h is not None else ''
    elif key.startswith('header:'):
        got = str(m[key[7:]])
    elif key.startswith('present:'):
        got = str(m[key[8:]] is not None)
    elif key == 'messages':
        got = str(count)
    elif key == 'filename':
        named = [i for i, p in enumerate(m.walk()) if p.get_filename() == want]
        old = [p.get_filename() for p in m32.walk()]
        if len(named) == 1 and old[named[0]] == want:
            return None
        return 'filename %r: named parts %r; names under compat32 %r' % (want, named, old)
    else:
        return 'unknown key ' + key
    return None if got == want else '%s: got %r, want %r' % (key, got, want)

for p in m.walk():
    if p.defects:
        print('%s defects %r' % (p.get_content_type(), p.defects))
    for name, value in p.raw_items():
        if any(ord(c) > 127 for c in value):
            print('%s: 8-bit bytes in the header %s: %r' % (p.get_content_type(), name, value))
        if name.lower() in ('content-type', 'content-disposition') and '=?' in value:
            print('%s: an encoded word in %s: %r' % (p.get_content_type(), name, value))
    if not p.is_multipart() and p.get_content_maintype() == 'text':
        data = p.get_payload(decode=True) or b''
        if any(b > 127 for b in data) and p.get_param('charset') is None:
            print('%s: 8-bit text without a charset' % p.get_content_type())
for arg in rest:
    key, _, want = arg.partition('=')
    why = check(key, want)
    if why:
        print(why)
)PY";
}

// What does not hold of the message in file (or, with folderIndex 0 or
// more, of that message of the mbox folder file); empty when all holds.
inline std::string SentMailMismatches(const std::string& dir, const std::string& file,
                                      const std::vector<std::string>& expect,
                                      int folderIndex = -1)
{
    std::vector<std::string> words = {folderIndex < 0 ? file
                                                      : "mbox:" + file + ":" + std::to_string(folderIndex)};
    words.insert(words.end(), expect.begin(), expect.end());
    return PythonScriptOutput(dir + "/sent_mail_oracle.py", SentMailOracleScript(), words);
}

#endif
