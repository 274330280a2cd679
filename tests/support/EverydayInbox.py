#!/usr/bin/python3
# The in-box of the everyday tests, made by Python's email package: the
# messages users get, from a one-line note to a 5 MB attachment, written
# the same into a "From "-separated file (by Python's mailbox), an MMDF
# file and an MH folder (by Python's mailbox).
#
#   EverydayInbox.py DIR
#
# writes DIR/inbox.mbox, DIR/inbox.mmdf and DIR/inbox.mh/, the same for
# more (new mail for the in-box), and outgoing.headers and outgoing.body,
# a message being sent, with outgoing.mbox holding it as a folder would;
# and what MailCensus.py finds in each .mbox file, in DIR/NAME.census with
# a header block's line ends as LF, NAME.census-exact and NAME.census-lf.
#
# The bytes are the same on every run (a fixed seed, fixed dates).
import email.policy
import mailbox
import os
import random
import shutil
import sys

# The census beside this script, read without leaving compiled files in
# the source tree.
sys.dont_write_bytecode = True
import MailCensus
from email.message import EmailMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

DATE = 'Mon, 14 Dec 2026 10:00:00 +0000'
SEPARATOR = b'From sender@example.org Mon Dec 14 10:00:00 2026\n'
rng = random.Random(20261214)
# The email package draws its MIME boundaries from the shared generator.
random.seed(20261214)


def words(size):
    vocabulary = ['mail', 'folder', 'meeting', 'report', 'budget', 'lunch', 'draft', 'quarter',
                  'review', 'notes', 'server', 'release', 'agenda', 'minutes', 'travel']
    lines, line, width, total = [], [], 0, 0
    while total < size:
        word = rng.choice(vocabulary)
        line.append(word)
        width += len(word) + 1
        total += len(word) + 1
        if width > 66:
            lines.append(' '.join(line))
            line, width = [], 0
    lines.append(' '.join(line))
    return '\n'.join(lines) + '\n'


def binary(size):
    return rng.randbytes(size)


def base(msg, n, subject, sender='Alice Example <alice@example.org>'):
    msg['From'] = sender
    msg['To'] = 'User <user@example.org>'
    msg['Subject'] = subject
    msg['Date'] = DATE
    msg['Message-ID'] = '<everyday.%d@example.org>' % n
    return msg


def plain(n, subject, text, **kw):
    msg = base(EmailMessage(), n, subject, **kw)
    msg.set_content(text)
    return msg.as_bytes(policy=email.policy.SMTP.clone(linesep='\n'))


def attachment(n, subject, data, name, cte=None, linesep='\n'):
    msg = base(EmailMessage(), n, subject)
    msg.set_content(words(600))
    if cte == 'quoted-printable':
        msg.add_attachment(data.decode('utf-8'), subtype='plain', cte=cte, filename=name)
    else:
        msg.add_attachment(data, maintype='application', subtype='octet-stream', filename=name)
    return msg.as_bytes(policy=email.policy.SMTP.clone(linesep=linesep))


def alternative(n, size):
    msg = base(MIMEMultipart('alternative'), n, 'Newsletter in two forms')
    text = words(size)
    msg.attach(MIMEText(text, 'plain', 'utf-8'))
    msg.attach(MIMEText('<html><body><p>' + text.replace('\n', '</p>\n<p>') + '</p></body></html>\n',
                        'html', 'utf-8'))
    return msg.as_bytes(policy=email.policy.compat32.clone(linesep='\n'))


def forwarded(n):
    inner = plain(1000 + n, 'The original', words(3000), sender='Carol <carol@example.org>')
    msg = base(EmailMessage(), n, 'Fwd: The original')
    msg.set_content('See below.\n')
    msg.add_attachment(inner, maintype='message', subtype='rfc822')
    return msg.as_bytes(policy=email.policy.SMTP.clone(linesep='\n'))


def utf8_headers(n):
    # Raw UTF-8 in the header block, as a mailer of today writes it.
    msg = base(EmailMessage(), n, 'Größenänderung – résumé ✓',
               sender='Jörg Müller <joerg@example.org>')
    msg.set_content('Grüße aus Köln, 東京 und Zürich.\n' + words(2000))
    return msg.as_bytes(policy=email.policy.SMTPUTF8.clone(linesep='\n'))


def encoded_headers(n):
    # The same kind of names as RFC 2047 encoded words.
    msg = base(EmailMessage(), n, 'Café au lait – 咖啡', sender='Zoë <zoe@example.org>')
    msg.set_content(words(1500))
    return msg.as_bytes(policy=email.policy.SMTP.clone(linesep='\n'))


def from_lines(n):
    # Body lines that begin with "From ": the mbox file stores them as
    # ">From ".
    text = ('Forwarded by hand:\n\nFrom alice@example.org Mon Jan 25 10:00:00 1999\n'
            'From: Alice\n\nFrom the desk of the director,\nhello.\n' + words(1200))
    return plain(n, 'Lines that begin with From', text)


def no_blank_line(n):
    # A header block that runs straight into the text, as some mailers
    # wrote it: no empty line before the preamble and the first delimiter.
    text = words(800).encode()
    return ('From: Dave <dave@example.org>\nTo: User <user@example.org>\n'
            'Subject: No empty line after the header block\nDate: %s\n'
            'Message-ID: <everyday.%d@example.org>\nMIME-Version: 1.0\n'
            'Content-Type: multipart/mixed; boundary="----=_NextPart_000_0001"\n'
            'This is a multi-part message in MIME format.\n'
            '------=_NextPart_000_0001\nContent-Type: text/plain; charset=us-ascii\n'
            'Content-Transfer-Encoding: 7bit\n\n' % (DATE, n)).encode() + text + \
        b'\n------=_NextPart_000_0001--\n'


def read_elsewhere(n):
    # Read by another client, which left its status lines.
    msg = plain(n, 'Already read', words(1000))
    head, _, body = msg.partition(b'\n\n')
    return head + b'\nStatus: RO\nX-Status: A\n\n' + body


def long_thread(n):
    msg = base(EmailMessage(), n, 'Re: Re: Re: the long thread')
    msg['References'] = ' '.join('<thread.%d@example.org>' % i for i in range(60))
    msg['In-Reply-To'] = '<thread.59@example.org>'
    msg.set_content(''.join('> ' + line + '\n' for line in words(3000).splitlines()) +
                    '\nAgreed.\n')
    return msg.as_bytes(policy=email.policy.SMTP.clone(linesep='\n'))


def messages():
    out = [
        plain(1, 'Lunch?', 'Lunch at noon?\n'),
        utf8_headers(2),
        from_lines(3),
        attachment(4, 'The scan, in CRLF', binary(40000), 'scan.png', linesep='\r\n'),
        attachment(5, 'Spreadsheet', binary(100000), 'budget.xls'),
        plain(6, 'Minutes', words(8000)),
        attachment(7, 'Notes as quoted-printable', ('Über ' + words(300000)).encode('utf-8'),
                   'notes.txt', cte='quoted-printable'),
        alternative(8, 20000),
        encoded_headers(9),
        attachment(10, 'The video', binary(3500 * 1024), 'video.mp4'),
        no_blank_line(11),
        forwarded(12),
        plain(13, 'Empty', ''),
        read_elsewhere(14),
        long_thread(15),
        attachment(16, 'Release in CRLF', binary(700000), 'release.tar', linesep='\r\n'),
        plain(17, 'The long report', words(2 * 1024 * 1024)),
        attachment(18, 'Slides', binary(1024 * 1024), 'slides.pdf'),
    ]
    for n in range(19, 31):
        out.append(plain(n, 'Note %d' % n, words(rng.randint(1000, 12000))))
    return out


def more():
    # New mail: small and large, as a delivery brings it.
    return [plain(101, 'New: a short one', 'Just arrived.\n'),
            attachment(102, 'New: the photos', binary(300000), 'photos.zip'),
            plain(103, 'New: the agenda', words(5000))]


def write_mmdf(path, items):
    # MMDF as its readers and writers of other programs have it: each
    # message between two lines of four Ctrl-A, no "From " line, no empty
    # line added (Python's mailbox.MMDF adds both).
    with open(path, 'wb') as out:
        for item in items:
            out.write(b'\1\1\1\1\n' + item + b'\1\1\1\1\n')


def write(path, kind, items):
    if os.path.isdir(path):
        shutil.rmtree(path)
    elif os.path.exists(path):
        os.unlink(path)
    box = kind(path, create=True)
    box.lock()
    for item in items:
        box.add(item)
    box.flush()
    box.unlock()
    box.close()


def outgoing():
    # A reply with an attachment, as the composition window hands it to
    # the Fcc folder: the header block and the body in files of their own.
    msg = base(EmailMessage(), 201, 'Re: Spreadsheet', sender='User <user@example.org>')
    msg['In-Reply-To'] = '<everyday.5@example.org>'
    msg.set_content('Here is my version.\n')
    msg.add_attachment(binary(200000), maintype='application', subtype='octet-stream',
                       filename='budget-2.xls')
    return msg.as_bytes(policy=email.policy.SMTP.clone(linesep='\n'))


def main():
    where = sys.argv[1]
    for name, items in (('inbox', messages()), ('more', more())):
        path = os.path.join(where, name)
        write(path + '.mbox', mailbox.mbox, [SEPARATOR + m for m in items])
        write_mmdf(path + '.mmdf', items)
        write(path + '.mh', mailbox.MH, items)
    sent = outgoing()
    head, _, body = sent.partition(b'\n\n')
    with open(os.path.join(where, 'outgoing.headers'), 'wb') as out:
        out.write(head + b'\n')
    with open(os.path.join(where, 'outgoing.body'), 'wb') as out:
        out.write(body)
    write(os.path.join(where, 'outgoing.mbox'), mailbox.mbox, [SEPARATOR + sent])
    # What the census finds in each, for the tests to compare with.
    for name in ('inbox', 'more', 'outgoing'):
        for lines, suffix in (('', ''), ('exact', '-exact'), ('lf', '-lf')):
            with open(os.path.join(where, name + '.census' + suffix), 'w') as out:
                for line in MailCensus.census('mbox', os.path.join(where, name + '.mbox'), lines):
                    print(line, file=out)


main()
