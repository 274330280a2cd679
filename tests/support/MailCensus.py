#!/usr/bin/python3
# What another reader finds in a folder, one line per message in the
# folder's order: its Message-ID, the MD5 of its header block and of its
# body, and the body's size.  "From "-separated files and MH folders are
# read with Python's mailbox module, mailboxes on a server with imaplib,
# MMDF files here: Python's mailbox.MMDF reads only the form it writes
# itself (a "From " line after the opening line of Ctrl-A characters and
# an empty line before the closing one), which neither MMDF's own
# programs nor mutt nor nmh write.
#
#   MailCensus.py mbox|mmdf|mh PATH [exact|lf]
#   MailCensus.py imap HOST USER PASSWORD MAILBOX
#
# The header block runs to the first empty line or to the first line that
# is no header field, as Python's email parser reads it; that line begins
# the body.  Left out of the comparison are what is no message content:
# the status lines (Status, X-Status), which readers rewrite as flags
# change, and the ">" a "From "-separated file puts before a body line
# that begins with "From ".  A header block's CR LF line ends count as LF
# unless exact is given; with lf (always over IMAP, whose line ends are CR
# LF by the protocol) every CR LF counts as LF.
import hashlib
import imaplib
import mailbox
import re
import sys

HEADER_LINE = re.compile(rb'^([\041-\071\073-\176]+:|[ \t])')
STATUS = re.compile(rb'^(status|x-status):', re.I)


def split(raw):
    headers, at = [], 0
    while at < len(raw):
        end = raw.find(b'\n', at)
        end = len(raw) if end < 0 else end + 1
        line = raw[at:end]
        if line in (b'\n', b'\r\n'):
            at = end
            break
        if not HEADER_LINE.match(line):
            break
        headers.append(line)
        at = end
    return headers, raw[at:]


def kept_headers(headers):
    kept, dropping = [], False
    for line in headers:
        if line[:1] in (b' ', b'\t'):
            if not dropping:
                kept.append(line)
            continue
        dropping = bool(STATUS.match(line))
        if not dropping:
            kept.append(line)
    return b''.join(kept)


def message_id(headers):
    for line in headers:
        if line.lower().startswith(b'message-id:'):
            return line[11:].strip().decode('latin-1')
    return '(none)'


def line_for(raw, lines):
    # A delivery agent's "From " line at the top of an MH file is no header
    # field; Python's email parser sets it aside the same way.
    if raw.startswith(b'From '):
        raw = raw[raw.find(b'\n') + 1:]
    if lines == 'lf':
        raw = raw.replace(b'\r\n', b'\n')
    headers, body = split(raw)
    if lines != 'exact':
        headers = [line.replace(b'\r\n', b'\n') for line in headers]
    body = re.sub(rb'(?m)^>From ', b'From ', body)
    return '%s %s %s %d' % (message_id(headers), hashlib.md5(kept_headers(headers)).hexdigest(),
                            hashlib.md5(body).hexdigest(), len(body))


def mmdf(path):
    with open(path, 'rb') as folder:
        text = folder.read()
    separator = b'\1\1\1\1\n'
    at = 0
    while True:
        start = text.find(separator, at)
        if start < 0:
            return
        start += len(separator)
        end = text.find(b'\n' + separator, start - 1)
        if end < 0:
            yield text[start:]
            return
        yield text[start:end + 1]
        at = end + 1 + len(separator)


def local(kind, path):
    if kind == 'mmdf':
        yield from mmdf(path)
        return
    box = {'mbox': mailbox.mbox, 'mh': mailbox.MH}[kind](path, create=False)
    keys = sorted(box.keys(), key=int) if kind == 'mh' else box.keys()
    for key in keys:
        yield box.get_bytes(key)


def imap(host, user, password, name):
    server = imaplib.IMAP4(host)
    server.login(user, password)
    status, _ = server.select('"%s"' % name, readonly=True)
    if status != 'OK':
        raise SystemExit('cannot select ' + name)
    _, numbers = server.search(None, 'ALL')
    for number in numbers[0].split():
        _, data = server.fetch(number, '(BODY.PEEK[])')
        yield data[0][1]
    server.logout()


def census(kind, path, lines=''):
    return [line_for(raw, lines) for raw in local(kind, path)]


def main():
    if sys.argv[1] == 'imap':
        messages, lines = imap(*sys.argv[2:6]), 'lf'
    else:
        messages, lines = local(sys.argv[1], sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else ''
    for raw in messages:
        print(line_for(raw, lines))


if __name__ == '__main__':
    main()
