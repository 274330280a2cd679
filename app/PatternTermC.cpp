// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/PatternTermC.h"

#include "app/MsgItemC.h"
#include "content/AddressC.h"
#include "content/HeaderC.h"
#include "content/HeaderValC.h"
#include "shell/Resources.h"
#include "shell/XtText.h"

#include <Xm/Label.h>

PatternTermC::PatternTermC(const StringC& text, const char* name, const char* defaultText)
    : pattern(text), labelName(name), labelText(defaultText)
{
    // When literal is set, Found searches for plain bytes and leaves the expression alone;
    // otherwise it stays empty and pattern does the work.
    const RegexLiteralC known = pattern.Literal();
    if (known.kind == RegexLiteral::Whole)
        literal.emplace(known.bytes.data(), known.bytes.size(), true);
}

PatternTermC::~PatternTermC() = default;

const char* PatternTermC::CheckPattern(const StringC& text)
{
    // A scratch expression takes the text through its StringC base, so a pattern can be checked
    // before any term is built from it.
    RegexC test;
    static_cast<StringC&>(test) = text;
    return test.Compile();
}

bool PatternTermC::Matches(void* row)
{
    // The row is cast unchecked, so the term may only be used on lists whose rows are MsgItemC
    // objects. The subclass's Examine picks the text to search.
    MsgC* message = static_cast<MsgItemC*>(row)->Msg();
    return message->TestAndLetGo([&] { return Examine(message); });
}

bool PatternTermC::Found(const CharSpanC& text)
{
    if (literal)
        return literal->In(text.data, text.length);
    // A result of 0 is a match too; only a negative one means not found.
    return pattern.Search(text, 0) >= 0;
}

bool PatternTermC::AddressMatches(AddressC* address)
{
    // The full text is tried first because it needs no decoding; the name is decoded only when
    // that fails.
    if (Found(address->text))
        return true;
    if (!address->name)
        return false;
    StringC name;
    address->name->GetText(name);
    return Found(name);
}

// Only a byte search may be put to the whole stored block first: an
// expression may anchor to where a value begins or ends.
bool PatternTermC::HeaderFound(MsgC* message)
{
    return message->HeaderValueFound([this](const CharSpanC& text) { return Found(text); },
                                     literal && literal->WithinLines());
}

bool PatternTermC::BodyFound(MsgC* message)
{
    return message->BodyTextFound([this](const CharSpanC& text) { return Found(text); });
}

Widget PatternTermC::CreateLabel(Widget parent, ArgList args, Cardinal count)
{
    StringC rest = "\"";
    rest += pattern;
    rest += "\"";
    return CreateTermLabel(parent, labelName, labelText, rest, args, count);
}

Widget CreateTermLabel(Widget parent, const char* name, const char* defaultText,
                       const StringC& rest, ArgList args, Cardinal count)
{
    Widget label = XmCreateLabel(parent, XtText(name), args, count);
    StringC text = GetStringResource(label, "labelString", defaultText);
    // The blank is added only where the text lacks one: with a rest of 5, both "Number is" and
    // "Number is " give "Number is 5".
    if (text.length == 0 || text.data[text.length - 1] != ' ')
        text += " ";
    text += rest;
    XmString compound = XmStringCreateLtoR(XtText(text.data), XmFONTLIST_DEFAULT_TAG);
    XtVaSetValues(label, XmNlabelString, compound, nullptr);
    // The label keeps its own copy of the string, so this one must be freed here.
    XmStringFree(compound);
    return label;
}
