// The four built-in translation tables, their installation with the
// user's own, and the character classes of word selection.
//
// Rows that want a modifier combination exactly name the modifiers that
// must be up ("Ctrl ~Shift ~Mod1") instead of using Xt's "!", which would
// also refuse the event while Lock or NumLock is on.  Where Shift changes
// the keysym the shifted keysym is bound as well.
#include "richtext/MimeRichTextC.h"

#include <Xm/Xm.h>

#include <cctype>
#include <cstring>

namespace {

// The name must be a string literal, for the parts join at compile time: A("paste") becomes
// "MimeRichTextC-paste()\n". The newline ends the binding, so rows can be written one after
// another without separators.
#define A(name) "MimeRichTextC-" name "()\n"
// A wheel step scrolls three lines, as the widget set's own texts do.
#define WHEEL(button, action)                                                                      \
    "<" button ">: MimeRichTextC-" action "() MimeRichTextC-" action "() MimeRichTextC-" action "()\n"
// Gives one key its four actions in the order Ctrl+Shift, Ctrl, Shift, plain. Xt takes the first
// row that matches and ignores modifiers a row does not name, so the plain row would catch the
// other three if it came first.
#define FOUR(key, cs, c, s, n)                                                                     \
    "Ctrl Shift<Key>" key ": " A(cs) "Ctrl<Key>" key ": " A(c) "Shift<Key>" key                    \
                                                               ": " A(s) "<Key>" key ": " A(n)

// Order matters here as within FOUR. Ctrl+Shift+period stands before Ctrl+period, which would
// match it too, and the bare "<Key>" row with insert-self follows all the named keys, so it gets
// only what they leave. A new key binding belongs above that row.
const char baseTable[] = FOUR("osfLeft", "select-left-word", "move-left-word", "select-left-char", "move-left-char") FOUR("osfRight",
                                                                                                                          "select-right-word", "move-right-word", "select-right-char", "move-right-char") FOUR("osfUp", "select-up-para", "move-up-para", "select-up-line", "move-up-line") FOUR("osfDown", "select-down-para", "move-down-para", "select-down-line", "move-down-line") FOUR("osfBeginLine", "select-file-beg", "move-file-beg", "select-line-beg", "move-line-beg") FOUR("osfEndLine", "select-file-end", "move-file-end", "select-line-end", "move-line-end") FOUR("osfBackSpace", "delete-line-beg", "delete-left-word", "delete-left-char", "delete-left-char") FOUR("osfDelete", "delete-line-end", "delete-right-word", "delete-right-char", "delete-right-char") "Shift<Key>osfBeginData: " A("select-file-beg") "<Key>osfBeginData: " A("move-file-beg") "Shift<Key>osfEndData: " A("select-file-end") "<Key>osfEndData: " A("move-file-end") "<Key>osfClear: " A("delete-selection") "<Key>osfCut: " A("cut-selection") "<Key>osfCopy: " A("copy-selection") "Ctrl<Key>osfPageUp: " A("scroll-top") "<Key>osfPageUp: " A("scroll-up-page") "Ctrl<Key>osfPageDown: " A("scroll-bottom") "<Key>osfPageDown: " A("scroll-down-page") "<Key>osfInsert: " A("paste") "<Key>osfPaste: " A("paste") "<Key>osfUndo: " A("undo") "Ctrl<Key>u: " A("delete-line-beg") "Ctrl<Key>w: " A("delete-left-word") "Ctrl<Key>h: " A("delete-left-char") "Ctrl<Key>v: " A("paste") "Ctrl<Key>z: " A("undo") "Ctrl<Key>p: " A("plain") "Ctrl<Key>b: " A("bold") "Ctrl<Key>i: " A("italic") "Ctrl<Key>f: " A("fixed") "Ctrl Shift<Key>period: " A("left-margin-in") "Ctrl Shift<Key>greater: " A("left-margin-in") "Ctrl Shift<Key>comma: " A("left-margin-out") "Ctrl Shift<Key>less: " A("left-margin-out") "Ctrl<Key>period: " A("bigger") "Ctrl<Key>comma: " A("smaller") "Ctrl<Key>minus: " A("underline") "Ctrl<Key>equal: " A("center") "Ctrl<Key>bracketleft: " A("flush-left") "Ctrl<Key>bracketright: " A("flush-right") "Mod1<Key>period: " A("excerpt-more") "Mod1<Key>comma: " A("excerpt-less") "Ctrl<Key>l: " A("refresh") "Ctrl<Key>slash: " A("search") "<Key>: " A("insert-self") "Ctrl ~Shift ~Mod1<Btn1Down>: " A("follow-url") "Shift ~Ctrl ~Mod1<Btn1Down>: " A("select-extend") "~Ctrl ~Shift<Btn1Down>: " A("select-begin") "Shift ~Ctrl ~Mod1<Btn1Motion>: " A("select-extend") "~Ctrl ~Shift<Btn1Motion>: " A("select-motion") "~Ctrl<Btn1Up>: " A("select-end") "<Btn2Up>: " A("paste") "<Btn3Down>: " A("post-menu") WHEEL("Btn4Down", "scroll-up-line") WHEEL("Btn5Down", "scroll-down-line");

// Repeats what the base table already gives osfDelete, so InstallTranslations can lay one of the
// two delete tables over the base whichever way the setting stands.
const char deleteForwardTable[] = FOUR("osfDelete", "delete-line-end", "delete-right-word",
                                       "delete-right-char", "delete-right-char");
// Gives osfDelete the same four actions the base table gives osfBackSpace.
const char deleteBackwardTable[] = FOUR("osfDelete", "delete-line-beg", "delete-left-word",
                                        "delete-left-char", "delete-left-char");

// Shifted letters arrive as capitals; shifted punctuation as its own keysym.
const char
    emacsTable
        [] = "Ctrl Shift<Key>b: " A("select-left-char") "Ctrl Shift<Key>B: " A("select-left-char") "Mod1 Shift<Key>b: " A("select-left-word") "Mod1 Shift<Key>B: " A("select-left-word") "Ctrl Shift<Key>f: " A("select-right-char") "Ctrl Shift<Key>F: " A("select-right-char") "Mod1 Shift<Key>f: " A("select-right-word") "Mod1 Shift<Key>F: " A("select-right-word") "Ctrl Shift<Key>a: " A("select-line-beg") "Ctrl Shift<Key>A: " A("select-line-beg") "Ctrl Shift<Key>e: " A("select-line-end") "Ctrl Shift<Key>E: " A("select-line-end") "Ctrl Shift<Key>p: " A("select-up-line") "Ctrl Shift<Key>P: " A("select-up-line") "Mod1 Shift<Key>bracketleft: " A("select-up-para") "Mod1 Shift<Key>braceleft: " A("select-up-para") "Ctrl Shift<Key>n: " A("select-down-line") "Ctrl Shift<Key>N: " A("select-down-line") "Mod1 Shift<Key>bracketright: " A("select-down-para") "Mod1 Shift<Key>braceright: " A("select-down-para") "Mod1 Shift<Key>comma: " A("select-file-beg") "Mod1 Shift<Key>less: " A("select-file-beg") "Mod1 Shift<Key>period: " A(
            "select-file-end") "Mod1 Shift<Key>greater: " A("select-file-end") "Ctrl<Key>b: " A("mo"
                                                                                                "ve"
                                                                                                "-l"
                                                                                                "ef"
                                                                                                "t-"
                                                                                                "ch"
                                                                                                "a"
                                                                                                "r") "Mod1<Key>b: " A("move-left-word") "Ctrl<Key>f: " A("move-right-char") "Mod1<Key>f: " A("move-right-word") "Ctrl<Key>a: " A("move-line-beg") "Ctrl<Key>e: " A("move-line-end") "Ctrl<Key>p: " A("move-up-line") "Mod1<Key>bracketleft: " A("move-up-para") "Ctrl<Key>n: " A("move-down-line") "Mod1<Key>bracketright: " A("move-down-para") "Mod1<Key>comma: " A("move-file-beg") "Mod1<Key>period: " A("move-file-end") "Ctrl<Key>z: " A("scroll-up-line") "Mod1<Key>z: " A("scroll-down-line") "Ctrl<Key>d: " A("delete-right-char") "Ctrl<Key>k: " A("delete-line-end") "Ctrl<Key>y: " A("undo") "Ctrl<Key>0: " A("plain") "Ctrl<Key>1: " A("bold") "Ctrl<Key>2: " A("italic") "Ctrl<Key>3: " A("fixed") "Ctrl<Key>4: " A("bigger") "Mod1<Key>4: " A("smaller") "Ctrl<Key>5: " A("flush-left") "Mod1<Key>5: " A("flush-right") "Ctrl<Key>6: " A("left-margin-in") "Mod1<Key>6: " A("left-margin-out") "Ctrl<Key>7: " A("right-margin-in") "Mod1<Key>7: " A("right-margin-out") "Ctrl<Key>8: " A("excerpt-more") "Mod1<Key>8: " A("excerpt-less");

#undef FOUR
#undef WHEEL
#undef A

// The parsed forms of the four tables. The initializer in Tables() fills them by position, so the
// order here and there must agree.
struct TablesC {
    XtTranslations base, deleteForward, deleteBackward, emacs;
};

// Parses the tables at the first call and keeps them for the rest of the program, so all widgets
// share one parsed copy.
const TablesC& Tables()
{
    static TablesC tables = {
        XtParseTranslationTable(baseTable), XtParseTranslationTable(deleteForwardTable),
        XtParseTranslationTable(deleteBackwardTable), XtParseTranslationTable(emacsTable)};
    return tables;
}

// The class of each byte value, one table for the whole program: a change made by ParseCharClass
// shows in every widget. It holds zeros until the first CharClass call or a reset fills it.
int charClasses[256];

}  // namespace

// The table as text in Xt's syntax, not parsed. The array is static, so the pointer stays valid
// and is not to be freed.
const char* MimeRichTextBaseTable()
{
    return baseTable;
}

const char* MimeRichTextEmacsTable()
{
    return emacsTable;
}

// Lays the bindings in layers, from the most general to the user's own. An override wins over what
// the area already has, so for a key bound in several layers the last one laid decides, and
// reordering the calls changes which action runs.
void MimeRichTextC::InstallTranslations()
{
    RichScreenP* p = priv;
    const TablesC& t = Tables();
    XtOverrideTranslations(p->area, t.base);
    XtOverrideTranslations(p->area, p->deleteMeansBackspace ? t.deleteBackward : t.deleteForward);
    // Over the base, this turns Ctrl+z from undo into scroll-up-line and Ctrl+b from bold into
    // move-left-char.
    if (p->emacsMode)
        XtOverrideTranslations(p->area, t.emacs);
    if (p->ownerBindings)
        XtOverrideTranslations(p->area, p->ownerBindings);
    const StringC& user = p->translations;
    // Without a table from the user the built-in and owner layers stand as they are.
    if (!user.length)
        return;
    // The directive at the head of the text decides how the table is merged. "#override" wins over
    // the layers above and "#augment" yields to them. Any other text sets the resource itself,
    // which replaces the whole table, the owner's bindings included.
    XtTranslations own = XtParseTranslationTable(user.data);
    if (user.StartsWith(CharSpanC("#override")))
        XtOverrideTranslations(p->area, own);
    else if (user.StartsWith(CharSpanC("#augment")))
        XtAugmentTranslations(p->area, own);
    else
        XtVaSetValues(p->area, XmNtranslations, own, nullptr);
}

void MimeRichTextC::SetOwnerBindings(const char* table)
{
    // Kept in the record because each later InstallTranslations has to lay it again. The full
    // reinstall that follows puts it back beneath the user's own table.
    priv->ownerBindings = XtParseTranslationTable(table);
    InstallTranslations();
}

// Overwrites all 256 entries, and with them whatever ParseCharClass had set.
void MimeRichTextC::ResetCharClasses()
{
    for (int c = 0; c < 256; ++c) {
        // A character that no test below catches is a class of its own, numbered by its code: '+'
        // (43) gets class 43.
        int cls = c;
        // Tab and 0 must be tested before the control range, or they would get class 1 and not the
        // blank's 32. Letters, digits, underscore and the accented Latin-1 letters share 48. The
        // multiplication and division signs, 215 and 247, lie among those letters and are kept
        // out, with 216 and 248 as classes that no other character has by default.
        if (c == 0 || c == '\t' || c == ' ')
            cls = 32;
        else if (c < 32 || (c >= 127 && c <= 159))
            cls = 1;
        else if (std::isalnum(c) || c == '_' || (c >= 192 && c <= 255 && c != 215 && c != 247))
            cls = 48;
        else if (c == 215)
            cls = 216;
        else if (c == 247)
            cls = 248;
        charClasses[c] = cls;
    }
}

int MimeRichTextC::CharClass(unsigned char c)
{
    // The comma expression runs the reset once, at the first call, and the static keeps it from
    // running again, so entries parsed later are not lost.
    static bool ready = (ResetCharClasses(), true);
    (void)ready;
    return charClasses[c];
}

namespace {

// One number; false when there is none.
bool ReadNumber(const char*& s, int& out)
{
    // Blanks are skipped before and after the number, so "48 - 57 : 48" reads like "48-57:48".
    while (*s == ' ' || *s == '\t')
        ++s;
    if (!std::isdigit(static_cast<unsigned char>(*s)))
        return false;
    long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*s))) {
        // Stops v from growing once it has six digits, so a long run of digits cannot overflow:
        // 1234567 reads as 123456, still far above the highest character code.
        if (v < 100000)
            v = v * 10 + (*s - '0');
        // Digits beyond the cap are passed over all the same, or they would be taken for the text
        // after the number.
        ++s;
    }
    out = static_cast<int>(v);
    while (*s == ' ' || *s == '\t')
        ++s;
    return true;
}

// One "low[-high]:class" entry; false when it is malformed.
bool ReadEntry(const char*& s, int& low, int& high, int& cls)
{
    if (!ReadNumber(s, low))
        return false;
    // A single code is a range of one: "95:48" gives low and high 95.
    high = low;
    if (*s == '-') {
        ++s;
        if (!ReadNumber(s, high))
            return false;
    }
    if (*s != ':')
        return false;
    ++s;
    // A missing class fails the entry and leaves cls unset, so the caller must not use it then.
    return ReadNumber(s, cls);
}

}  // namespace

void MimeRichTextC::ParseCharClass(const char* classes)
{
    // Called only for its effect of filling in the defaults. Otherwise the first CharClass call
    // after this would write them over the entries parsed here.
    CharClass(0);
    if (!classes)
        return;
    const char* s = classes;
    // Each entry takes effect as soon as it is read. A malformed one ends the reading but leaves
    // the earlier ones in force: "33:48,x" still moves character 33 to class 48.
    while (true) {
        while (*s == ' ' || *s == '\t' || *s == '\n')
            ++s;
        if (!*s)
            return;
        int low, high, cls;
        if (!ReadEntry(s, low, high, cls))
            return;
        // A range beyond 255 or running backwards is skipped whole, not clipped, and reading goes
        // on: "200-300:48" changes nothing. Where ranges overlap, the later entry wins.
        if (low >= 0 && high <= 255 && high >= low) {
            for (int c = low; c <= high; ++c)
                charClasses[c] = cls;
        }
        // A newline is accepted only before an entry, so one right after the class number ends the
        // reading.
        if (*s == ',')
            ++s;
        else if (*s)
            return;
    }
}
