// What the sending code reads of a composition window: its fields, which
// of them are shown, its option toggles, its kind, the messages it refers
// to and the state of a part edit.  The composition window fills one; the
// sending code never reaches the widgets.
#ifndef QRV_COMPOSE_COMPOSITIONC_H
#define QRV_COMPOSE_COMPOSITIONC_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

enum class SendKind { New = 0, Reply, Forward, Resend, Comment, PartEdit };
enum class ContainerType { Mixed, Alternative, Digest, Parallel };
enum class MessageForm { Plain = 0, Mime = 1, Alternative = 2 };
enum class TextForm { Plain = 0, Enriched = 2 };

struct CompositionC {
    SendKind kind = SendKind::New;

    // The fields as plain text.
    StringC to, subject, cc, bcc, fcc, other;
    bool ccShown = false, bccShown = false, fccShown = false, otherShown = false;
    // The Fcc name the window derived, which counts while the field is hidden.
    StringC derivedFcc;

    // Option toggles.
    bool wrap = true;
    bool mime = false;
    bool mimeAlternative = false;
    bool textPlain = true;
    bool addSignature = false;

    // A comment report's category and severity words ("bug", "major fault" ...).
    StringC category{"comment"};
    StringC severity{"none"};

    // The Message-Id of the first message a reply answers; empty otherwise.
    StringC inReplyTo;
    // That message's References, In-Reply-To and Message-Id values, from
    // which the reply's References line is made; empty otherwise.
    StringC parentReferences, parentInReplyTo, parentMessageId;
    // A resend's copies of the messages, one file each.
    StringListC resendFiles;

    ContainerType container = ContainerType::Mixed;

    // Part edit: a whole message or an attached message/rfc822 part, its
    // header block as the user edits it, and whether the edit is raw.
    bool editsMessage = false;
    bool editsMessagePart = false;
    bool raw = false;
    StringC partHeaderText;

    // An external editor or spelling checker holds the body.
    bool editRunning = false;
    bool spellRunning = false;
};

#endif
