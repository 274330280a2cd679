/*
 * Creates a Motif text field and then layers key bindings on it according to its resources. Each
 * layer goes over the one before, so the order of the calls in CreateTextField decides which
 * binding wins.
 */
#include "foundation/shell/CreateTextField.h"

#include "foundation/shell/Resources.h"
#include "foundation/shell/XtText.h"

#include <Xm/TextF.h>

static const char deleteBackwards[] = "<Key>osfDelete: delete-previous-character()\n";

// One translation table: the strings join into a single text, and the newline ending each one
// separates the bindings.
static const char emacsKeys[] =
    "Ctrl<Key>a: beginning-of-line()\n"
    "Ctrl<Key>e: end-of-line()\n"
    "Ctrl<Key>b: backward-character()\n"
    "Ctrl<Key>f: forward-character()\n"
    "Ctrl<Key>d: delete-next-character()\n"
    "Ctrl<Key>h: delete-previous-character()\n"
    "Ctrl<Key>k: delete-to-end-of-line()\n"
    "Ctrl<Key>u: delete-to-start-of-line()\n"
    "Ctrl<Key>w: delete-previous-word()\n"
    "Meta<Key>b: backward-word()\n"
    "Meta<Key>f: forward-word()\n"
    "Meta<Key>d: kill-next-word()\n";

// Merges table into the field's bindings: an event named in both takes the new action, and the
// others keep theirs.
static void Override(Widget field, const char* table)
{
    XtOverrideTranslations(field, XtParseTranslationTable(table));
}

Widget CreateTextField(Widget parent, const char* name, ArgList args, Cardinal argCount)
{
    Widget field = XmCreateTextField(parent, XtText(name), args, argCount);
    // The resources are looked up for the field itself, so it has to exist before the bindings can
    // be chosen.
    if (GetBooleanResource(field, "deleteMeansBackspace", False))
        Override(field, deleteBackwards);
    if (GetBooleanResource(field, "emacsMode", False))
        Override(field, emacsKeys);
    // The field's own bindings were applied when it was made; apply them
    // again so that they win over the toolkit's.
    StringC own = GetStringResource(field, "translations", "");
    // With emacsMode on, a Ctrl<Key>d given here replaces the one from emacsKeys, while the other
    // Emacs keys stay.
    if (own.length > 0)
        Override(field, own.data);
    return field;
}
