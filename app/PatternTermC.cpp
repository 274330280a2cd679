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
}

PatternTermC::~PatternTermC() = default;

const char* PatternTermC::CheckPattern(const StringC& text)
{
    RegexC test;
    static_cast<StringC&>(test) = text;
    return test.Compile();
}

bool PatternTermC::Matches(void* row)
{
    return Examine(static_cast<MsgItemC*>(row)->Msg());
}

bool PatternTermC::Found(const StringC& text)
{
    return pattern.Search(CharSpanC(text), 0) >= 0;
}

bool PatternTermC::AddressMatches(AddressC* address)
{
    if (Found(address->text))
        return true;
    if (!address->name)
        return false;
    StringC name;
    address->name->GetText(name);
    return Found(name);
}

bool PatternTermC::HeaderFound(MsgC* message)
{
    for (HeaderC* line = message->Headers(); line; line = line->next) {
        StringC value;
        line->GetValueText(value);
        if (Found(value))
            return true;
    }
    return false;
}

bool PatternTermC::BodyFound(MsgC* message)
{
    return message->BodyTextFound(
        [this](const CharSpanC& text) { return pattern.Search(text, 0) >= 0; });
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
    if (text.length == 0 || text.data[text.length - 1] != ' ')
        text += " ";
    text += rest;
    XmString compound = XmStringCreateLtoR(XtText(text.data), XmFONTLIST_DEFAULT_TAG);
    XtVaSetValues(label, XmNlabelString, compound, nullptr);
    XmStringFree(compound);
    return label;
}
