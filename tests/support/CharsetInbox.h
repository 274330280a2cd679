// The in-box of everyday charsets, made by Python: single parts sent 8bit
// in iso-8859-2, koi8-r, windows-1251, GB2312, Big5 and Shift_JIS,
// iso-2022-jp sent 7bit, quoted-printable and base64 UTF-8, Latin-1, a
// multipart, all from a sender whose name is an encoded word.
#ifndef QRV_TESTS_SUPPORT_CHARSETINBOX_H
#define QRV_TESTS_SUPPORT_CHARSETINBOX_H

// Writes the in-box to argv[1]/spool and, for message N (from 1), what
// Python reads in it: N.body (the first text part's content) and N.head
// (its From and Subject lines, decoded); then argv[1]/counts, for each
// pattern given after the directory, the number of messages whose stored
// body holds it or one of whose text parts does.
inline const char* CharsetInboxScript()
{
    return R"PY(
import sys, os, mailbox, email, quopri, base64
from email import policy
from email.charset import Charset, QP
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email.mime.application import MIMEApplication

d = sys.argv[1]
sender = '=?utf-8?b?Q2Fyb2wgw5hkZWfDpXJk?= <carol@example.org>'

def single(charset, cte, text):
    body = text.encode(charset)
    if cte == 'quoted-printable':
        body = quopri.encodestring(body)
    elif cte == 'base64':
        body = base64.encodebytes(body)
    head = ('MIME-Version: 1.0\nContent-Type: text/plain; charset=%s\n'
            'Content-Transfer-Encoding: %s\n' % (charset, cte))
    return head.encode('ascii'), body

def multipart(text):
    utf8 = Charset('utf-8')
    utf8.body_encoding = QP
    m = MIMEMultipart('mixed')
    m.attach(MIMEText(text, 'plain', utf8))
    m.attach(MIMEApplication(b'%PDF-1.4 nothing here', 'pdf'))
    raw = m.as_bytes()
    head, _, body = raw.partition(b'\n\n')
    return head + b'\n', body

cases = [
    single('iso-8859-2', '8bit', 'Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144.\n'),
    single('koi8-r', '8bit', '\u041f\u0440\u0438\u0432\u0435\u0442, \u043a\u0430\u043a '
                             '\u0434\u0435\u043b\u0430?\n'),
    single('windows-1251', '8bit', '\u0414\u043e\u0431\u0440\u044b\u0439 \u0434\u0435\u043d'
                                   '\u044c, \u041f\u0440\u0438\u0432\u0435\u0442!\n'),
    single('gb2312', '8bit', '\u4f60\u597d\uff0c\u4e16\u754c\u3002\n'),
    single('big5', '8bit', '\u60a8\u597d\uff0c\u4e16\u754c\u3002\n'),
    single('shift_jis', '8bit', '\u3053\u3093\u306b\u3061\u306f\u3001\u4e16\u754c\u3002\n'),
    single('iso-2022-jp', '7bit', '\u3053\u3093\u306b\u3061\u306f\u3001\u6771\u4eac\u3002\n'),
    single('utf-8', 'quoted-printable', 'Viele Gr\u00fc\u00dfe aus K\u00f6ln.\n'),
    single('utf-8', 'base64', 'Herzliche Gr\u00fc\u00dfe.\n'),
    single('iso-8859-1', '8bit', 'Gr\u00fc\u00dfe aus Wien.\n'),
    single('utf-8', '8bit', 'Sch\u00f6ne Gr\u00fc\u00dfe.\n'),
    multipart('Liebe Gr\u00fc\u00dfe, anbei der Plan.\n'),
    single('us-ascii', '7bit', 'Nothing special here.\n'),
]

box = mailbox.mbox(os.path.join(d, 'spool'), create=True)
messages = []
for n, (head, body) in enumerate(cases, 1):
    raw = ('From: %s\nTo: tester@example.org\nSubject: Message %d\n'
           'Date: Mon, 14 Dec 2026 10:%02d:00 +0000\nMessage-ID: <cs%d@example.org>\n'
           % (sender, n, n, n)).encode('ascii') + head + b'\n' + body
    box.add(raw)
    m = email.message_from_bytes(raw, policy=policy.default)
    messages.append((body, m))
    shown = next(p for p in m.walk() if p.get_content_maintype() == 'text')
    open(os.path.join(d, '%d.body' % n), 'w', encoding='utf-8').write(shown.get_content())
    open(os.path.join(d, '%d.head' % n), 'w', encoding='utf-8').write(
        'From: %s\nSubject: %s\n' % (m['from'], m['subject']))
box.close()

counts = []
for pattern in sys.argv[2:]:
    counts.append(str(sum(1 for body, m in messages
                          if pattern.encode('utf-8') in body
                          or any(pattern in p.get_content() for p in m.walk()
                                 if p.get_content_maintype() == 'text'))))
open(os.path.join(d, 'counts'), 'w').write(' '.join(counts))
)PY";
}

#endif
