#include "shell/MenuMnemonics.h"

#include <X11/keysym.h>
#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

bool IsMenuButton(Widget w)
{
    return XtIsSubclass(w, xmPushButtonWidgetClass) || XtIsSubclass(w, xmToggleButtonWidgetClass) ||
           XtIsSubclass(w, xmCascadeButtonWidgetClass);
}

std::string LabelText(Widget w)
{
    XmString label = nullptr;
    XtVaGetValues(w, XmNlabelString, &label, nullptr);
    if (!label)
        return std::string();
    char* text = static_cast<char*>(
        XmStringUnparse(label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    XmStringFree(label);
    std::string out = text ? text : "";
    XtFree(text);
    return out;
}

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsKeyLetter(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u < 128 && std::isalnum(u);
}

// The item's mnemonic as a lower-case letter of its label; 0 for none or
// for one the label does not hold (a label set later, such as a folder's
// name), which could never be shown.
char ShownMnemonic(Widget w, const std::string& label)
{
    KeySym mnemonic = NoSymbol;
    XtVaGetValues(w, XmNmnemonic, &mnemonic, nullptr);
    if (mnemonic == NoSymbol || mnemonic == XK_VoidSymbol || mnemonic >= 128)
        return 0;
    char key = Lower(static_cast<char>(mnemonic));
    for (char c : label)
        if (Lower(c) == key)
            return key;
    return 0;
}

// An item that needs a mnemonic: the letters of its label, those that
// begin a word first, and the position of each letter's first use.
struct WantingC {
    Widget item;
    std::string label;
    std::string letters;
};

WantingC Wanting(Widget item, const std::string& label)
{
    WantingC wanting{item, label, ""};
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < label.size(); ++i) {
            bool wordStart = i == 0 || !IsKeyLetter(label[i - 1]);
            char key = Lower(label[i]);
            if (IsKeyLetter(label[i]) && (pass == 1 || wordStart) &&
                wanting.letters.find(key) == std::string::npos)
                wanting.letters += key;
        }
    }
    return wanting;
}

// Kuhn's augmenting path: gives item i a letter, moving the letters of
// others where that frees one, so that as many items as can get one.
bool Augment(size_t i, const std::vector<WantingC>& items, std::map<char, size_t>& owner,
             std::set<char>& seen)
{
    for (char key : items[i].letters) {
        if (!seen.insert(key).second)
            continue;
        auto held = owner.find(key);
        if (held == owner.end() || Augment(held->second, items, owner, seen)) {
            owner[key] = i;
            return true;
        }
    }
    return false;
}

// The letter as the label writes it, so that it is the one underlined.
KeySym AsWritten(const std::string& label, char key)
{
    for (char c : label)
        if (Lower(c) == key)
            return static_cast<KeySym>(static_cast<unsigned char>(c));
    return static_cast<KeySym>(key);
}

}  // namespace

void GiveMenuMnemonics(Widget menu)
{
    if (!menu)
        return;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::set<char> taken;
    std::vector<WantingC> wanting;
    for (Cardinal i = 0; i < count; ++i) {
        Widget item = children[i];
        if (!IsMenuButton(item))
            continue;
        std::string label = LabelText(item);
        char shown = ShownMnemonic(item, label);
        if (shown && taken.insert(shown).second)
            continue;
        wanting.push_back(Wanting(item, label));
    }
    for (WantingC& w : wanting) {
        std::string free;
        for (char key : w.letters)
            if (!taken.count(key))
                free += key;
        w.letters = free;
    }
    std::map<char, size_t> owner;
    for (size_t i = 0; i < wanting.size(); ++i) {
        std::set<char> seen;
        Augment(i, wanting, owner, seen);
    }
    std::vector<bool> given(wanting.size(), false);
    for (const auto& [key, i] : owner) {
        XtVaSetValues(wanting[i].item, XmNmnemonic, AsWritten(wanting[i].label, key), nullptr);
        given[i] = true;
    }
    // A menu of more items than its labels have letters: the rest still
    // answer their first letter, after the item that has it first.
    for (size_t i = 0; i < wanting.size(); ++i) {
        const std::string& label = wanting[i].label;
        for (size_t at = 0; !given[i] && at < label.size(); ++at)
            if (IsKeyLetter(label[at])) {
                XtVaSetValues(wanting[i].item, XmNmnemonic, AsWritten(label, Lower(label[at])),
                              nullptr);
                given[i] = true;
            }
    }
    for (Cardinal i = 0; i < count; ++i) {
        Widget pulldown = nullptr;
        if (XtIsSubclass(children[i], xmCascadeButtonWidgetClass))
            XtVaGetValues(children[i], XmNsubMenuId, &pulldown, nullptr);
        if (pulldown && pulldown != menu)
            GiveMenuMnemonics(pulldown);
    }
}
