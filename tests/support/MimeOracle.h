// Python's email package (policy default) as the reader of what we write:
// a message file is parsed and each expected field compared; the result
// is the list of mismatches, empty when every field agrees.
//
// Keys: "type", "param:NAME", "filename", "description", "cte",
// "headers" (the header names, comma-joined), "header:NAME" (its decoded
// value), "count:NAME", "addresses:NAME" and "names:NAME" (an address
// header's addresses and display names), "maxline" (the longest line of
// the file, in bytes), "defects", "payload" (the
// decoded body), "uupayload" (the body uudecoded), "text" (the decoded
// body as text), "parts" (the content types of a multipart's parts,
// comma-joined); "inner." or "N." (a part of a multipart, from 0) in front
// of a key goes into the enclosed message or that part.  A value that
// begins with "@" names a file whose bytes are expected.
#ifndef QRV_TESTS_SUPPORT_MIMEORACLE_H
#define QRV_TESTS_SUPPORT_MIMEORACLE_H

#include "tests/support/CommandOutput.h"

#include <string>
#include <utility>
#include <vector>

inline const char* MimeOracleScript()
{
    return R"PY(
import sys, email, binascii
from email import policy

def uudecode(data):
    out = b''
    inside = False
    for line in data.splitlines():
        if line.startswith(b'begin '):
            inside = True
        elif line.strip() == b'end':
            break
        elif inside and line:
            out += binascii.a2b_uu(line)
    return out

def field(m, key):
    head, _, rest = key.partition('.')
    if rest and head == 'inner':
        return field(m.get_payload(0), rest)
    if rest and head.isdigit():
        return field(m.get_payload(int(head)), rest)
    if key == 'type':
        return m.get_content_type()
    if key.startswith('param:'):
        ct = m['content-type']
        return str(ct.params.get(key[6:])) if ct is not None else 'None'
    if key == 'filename':
        return str(m.get_filename())
    if key == 'description':
        return str(m['content-description'])
    if key == 'cte':
        return str(m['content-transfer-encoding'])
    if key == 'headers':
        return ','.join(m.keys())
    if key == 'defects':
        return ','.join(type(d).__name__ for d in m.defects)
    if key == 'payload':
        return m.get_payload(decode=True)
    if key == 'uupayload':
        return uudecode(m.get_payload(decode=True))
    if key == 'text':
        return m.get_content()
    if key.startswith('header:'):
        return str(m[key[7:]])
    if key.startswith('count:'):
        return str(len(m.get_all(key[6:]) or []))
    if key.startswith('addresses:'):
        return ','.join(a.addr_spec for a in m[key[10:]].addresses)
    if key.startswith('names:'):
        return ','.join(a.display_name for a in m[key[6:]].addresses)
    if key == 'maxline':
        return str(max(len(l) for l in open(sys.argv[1], 'rb').read().split(b'\n')))
    if key == 'parts':
        return ','.join(p.get_content_type() for p in m.get_payload())
    raise KeyError(key)

msg = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)
for arg in sys.argv[2:]:
    key, _, want = arg.partition('=')
    try:
        got = field(msg, key)
    except Exception as e:
        print('%s: %r' % (key, e))
        continue
    if want.startswith('@'):
        want = open(want[1:], 'rb').read()
        if isinstance(got, str):
            got = got.encode('latin-1')
    if got != want:
        print('%s: got %r, want %r' % (key, got, want))
)PY";
}

inline std::string MimeMismatches(const std::string& dir, const std::string& file,
                                  const std::vector<std::pair<std::string, std::string>>& expect)
{
    std::vector<std::string> words = {file};
    for (const auto& [key, value] : expect)
        words.push_back(key + "=" + value);
    return PythonScriptOutput(dir + "/mime_oracle.py", MimeOracleScript(), words);
}

#endif
