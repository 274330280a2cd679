// The settings that shape replies and forwarded messages: whether the
// user's own addresses are left out of a reply, whether reply subjects are
// numbered, whether address comments are stripped, the prefix of quoted
// lines, the three text/enriched template lines (the attribution above a
// quoted message and the lines around a forwarded one) and which header
// lines a forwarded message keeps.
//
// A template's placeholders are "%" and a name ("fromname", "fromaddr" or
// a header's name); "%%" stands for one "%".  Templates in the older form,
// "$" a name and a colon, are converted when the record is made.
#ifndef QRV_PREFS_REPLYPREFC_H
#define QRV_PREFS_REPLYPREFC_H

#include "foundation/StringC.h"
#include "mailstore/PrefC.h"
#include "prefs/CurrentPrefC.h"

typedef struct _WidgetRec* Widget;

class ReplyPrefC : public PrefC, public CurrentPrefC<ReplyPrefC> {
public:
    // Reads the settings, then converts the three templates.
    ReplyPrefC();

    // Both write the composition record's composeSpaceEndsAddress too.
    bool WriteDatabase() override;
    bool WriteFile() override;

    // The dialog over the calling window, made on first use.
    void Edit(Widget parent);

    // The older placeholders of text in the "%" form: each "$name:" becomes
    // "%name".  A text without one is left alone.  Otherwise a "%" that
    // already stands for a placeholder ("%" and a name character) or with
    // its twin ("%%") stays; every other "%" is doubled, so it still shows
    // as one percent sign.
    static void ConvertPlaceholders(StringC& text);

    bool removeMeFromReply;
    bool numberReplies;
    StringC indentPrefix;
    StringC attributionString;
    StringC beginForwardString;
    StringC endForwardString;
    // Never both set; neither: the header lines that are displayed.
    bool forwardAllHeaders;
    bool forwardNoHeaders;
    bool stripComments;

private:
    // "none" in any case gives no headers, a value beginning with "disp"
    // the displayed ones, anything else all of them.
    void SetForwardHeaders(const StringC& word);
    void PutValues();
};

// The application's record, else the built-in one.
inline ReplyPrefC& ReplyPrefs()
{
    return ReplyPrefC::Current();
}

#endif
