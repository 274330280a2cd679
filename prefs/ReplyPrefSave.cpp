// The reply record's resource lines.  Among them is the composition
// record's composeSpaceEndsAddress, which the reply dialog ties to the
// stripping of comments.
#include "prefs/ReplyPrefC.h"
#include "prefs/SendPrefC.h"

static const char* ForwardHeadersWord(bool all, bool none)
{
    return all ? "All" : none ? "None" : "Displayed";
}

void ReplyPrefC::PutValues()
{
    PutBool("removeMeFromReply", removeMeFromReply);
    PutBool("numberReplies", numberReplies);
    PutBool("stripComments", stripComments);
    PutBool("composeSpaceEndsAddress", SendPrefs().composeSpaceEndsAddress);
    PutString("indentPrefix", indentPrefix);
    PutString("attributionString", attributionString);
    PutString("beginForwardString", beginForwardString);
    PutString("endForwardString", endForwardString);
    PutString("forwardHeaders", ForwardHeadersWord(forwardAllHeaders, forwardNoHeaders));
}

bool ReplyPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool ReplyPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}
