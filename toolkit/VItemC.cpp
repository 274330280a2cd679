/*
 * Holds what one item of a view box shows: name, label, field texts, icons, tags, menu and its
 * place in a tree of items. The setters store the new value and then run the callback chain for
 * that kind of change, and most of them return early when nothing changed. Tags and tree links
 * live in a separate part that is allocated on first need, so plain items stay small. Field texts
 * can be deferred, in which case the first query or single-field change makes them. Destruction
 * takes the item out of its tree and leaves its children without a parent.
 */
#include "toolkit/VItemC.h"

#include "shell/VekAppC.h"
#include "toolkit/PageBitmaps.h"

#include <Xm/RowColumn.h>

#include <cstring>
#include <iterator>

namespace {

// What a VItemListC asks of the items it holds: their own equality, order
// and printing.  Installed before the first item exists.
class ItemListOpsC : public VItemListOpsC {
public:
    bool Equal(const VItemC& a, const VItemC& b) const override { return a == b; }
    int Compare(const VItemC& a, const VItemC& b) const override { return a.Compare(b); }
    void Print(std::ostream& out, const VItemC& item) const override { item.Print(out); }
};

void InstallListOps()
{
    // Static, because the installed pointer must outlive this call. Every new item installs the
    // same object again, which changes nothing.
    static ItemListOpsC ops;
    Installed<VItemListOpsC>::Set(&ops);
}

std::unique_ptr<char[]> CopyTag(const char* tag)
{
    if (!tag)
        return nullptr;
    // Counts the terminating null, so a tag of three characters takes four bytes.
    size_t n = std::strlen(tag) + 1;
    std::unique_ptr<char[]> copy(new char[n]);
    std::memcpy(copy.get(), tag, n);
    return copy;
}

// Tags are equal when both are missing or both hold the same text.
bool SameTag(const char* a, const char* b)
{
    // At least one is missing here, so the pointers are equal only if both are.
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

}  // namespace

VItemC::VItemC()
{
    Init(nullptr);
}

VItemC::VItemC(const char* itemName)
{
    Init(itemName);
}

VItemC::VItemC(const char* itemName, const StringC& large)
{
    Init(itemName);
    // The small icon's file name is the large one's with a prefix: folder.xpm gives sm_folder.xpm.
    StringC small("sm_");
    small += large;
    icons = IconSetC::Files(large.data, small.data);
}

VItemC::VItemC(const char* itemName, const char* large, const char* small)
{
    Init(itemName);
    icons = IconSetC::Files(large, small);
}

VItemC::VItemC(const char* itemName, const XbmDataC* large, const XbmDataC* small)
{
    Init(itemName);
    SetBitmaps(large, small);
}

VItemC::VItemC(const char* itemName, XpmDataT large, XpmDataT small)
{
    Init(itemName);
    SetPixmaps(large, small);
}

void VItemC::Init(const char* itemName)
{
    InstallListOps();
    // An empty name is stored as none, and Name then answers with an empty string.
    name.reset(itemName && *itemName ? new StringC(itemName) : nullptr);
    // Looked up once: a folder makes its rows by the thousand, and the
    // shared record never goes.
    static const IconSetC* const pages = IconSetC::Bitmaps(largePageBitmap, smallPageBitmap);
    icons = pages;
}

// Makes the rare part on first use. Code that only reads tests the pointer instead, so that a
// query does not allocate.
VItemC::RareC& VItemC::Rare()
{
    if (!rare)
        rare.reset(new RareC);
    return *rare;
}

VItemC::~VItemC()
{
    // Neighbours, parent and children hold plain pointers to this item, so they must be cleared
    // before it goes.
    Unlink();
    CallbackSetC::Release(calls);
}

// Every item linked to this one has its links in its own rare part.
void VItemC::Unlink()
{
    // An item without a rare part was never linked.
    if (!rare)
        return;
    RareC& links = *rare;
    // The neighbours are joined to each other: taking B out of A, B, C makes A and C siblings.
    if (links.prevSibling)
        links.prevSibling->rare->nextSibling = links.nextSibling;
    if (links.nextSibling)
        links.nextSibling->rare->prevSibling = links.prevSibling;
    // If this was the first child, the parent's list now starts at the next sibling, or is empty
    // if there was none.
    if (links.parent && links.parent->rare->firstChild == this)
        links.parent->rare->firstChild = links.nextSibling;
    // The children are not deleted. Each becomes a separate item with no parent or siblings, and
    // its next link is read before it is cleared.
    for (VItemC* child = links.firstChild; child;) {
        RareC& childLinks = *child->rare;
        child = childLinks.nextSibling;
        childLinks.parent = childLinks.prevSibling = childLinks.nextSibling = nullptr;
    }
    links.parent = links.prevSibling = links.nextSibling = links.firstChild = nullptr;
}

void VItemC::Print(std::ostream&) const
{
}

bool VItemC::operator==(const VItemC& other) const
{
    // Only names count, so two different items with the same name, or both without one, are equal.
    return Name().Compare(other.Name()) == 0;
}

void VItemC::GetSize(int* width, int* height)
{
    *width = 100;
    *height = 50;
}

void VItemC::Draw(const RectC& rect, GC gc, Drawable drawable, bool filled)
{
    // Arc angles are in 64ths of a degree, so 360 * 64 is the full ellipse. An outline of width w
    // touches w + 1 pixels, hence the minus one: a rectangle 100 wide is drawn with 99 and stays
    // inside its bounds.
    Display* display = vekApp->display;
    XSetForeground(display, gc, BlackPixel(display, 0));
    XSetLineAttributes(display, gc, 0, LineSolid, CapButt, JoinBevel);
    if (filled)
        XFillArc(display, drawable, gc, rect.x1, rect.y1, rect.wd - 1, rect.ht - 1, 0, 360 * 64);
    else
        XDrawArc(display, drawable, gc, rect.x1, rect.y1, rect.wd - 1, rect.ht - 1, 0, 360 * 64);
}

int VItemC::Compare(const VItemC& other) const
{
    // Without a compare function all items rank equal.
    if (!compareFunction)
        return 0;
    // The compare function takes pointers to item pointers, as qsort passes for an array of them,
    // so the addresses of two locals are handed over. CompareNames undoes the same double step.
    const VItemC* self = this;
    const VItemC* that = &other;
    return compareFunction(&self, &that);
}

int VItemC::CompareNames(const void* a, const void* b)
{
    const VItemC* first = *static_cast<const VItemC* const*>(a);
    const VItemC* second = *static_cast<const VItemC* const*>(b);
    return first->Name().Compare(second->Name());
}

const StringC& VItemC::Name() const
{
    // Static, since a reference is returned.
    static const StringC empty("");
    return name ? *name : empty;
}

void VItemC::SetName(const char* text)
{
    // The label keeps the old name.
    if (!label && Name().Compare(CharSpanC(text)) != 0)
        label.reset(new StringC(Name()));
    // The new string is built before the old one is released, so the text may come from the
    // current name. No callback chain runs for a name change.
    name.reset(text && *text ? new StringC(text) : nullptr);
}

void VItemC::SetLabel(const char* text)
{
    // The comparison is with the label as shown, so setting the same text again calls nobody.
    if (Label().Compare(CharSpanC(text)) == 0)
        return;
    label.reset(new StringC(text ? text : ""));
    CallCallbackChain(Chain::LabelChanged);
}

void VItemC::SetLabelTag(const char* tag)
{
    if (SameTag(LabelTag(), tag))
        return;
    Rare().labelTag = CopyTag(tag);
    CallCallbackChain(Chain::LabelChanged);
}

void VItemC::SetField(int index, const char* text)
{
    // Deferred fields leave the list empty, so without this every index would fail the range check
    // below.
    MakeDeferredFields();
    if (index < 0 || static_cast<unsigned>(index) >= fields.Size())
        return;
    if (fields[static_cast<unsigned>(index)].Compare(CharSpanC(text)) == 0)
        return;
    fields.Replace(static_cast<unsigned>(index), CharSpanC(text));
    CallCallbackChain(Chain::FieldsChanged);
}

void VItemC::SetFields(const StringListC& list)
{
    // The spans only point at the list's strings, which is enough because the list outlives the
    // call.
    std::vector<CharSpanC> texts;
    texts.reserve(list.Size());
    for (unsigned i = 0; i < list.Size(); ++i)
        texts.emplace_back(*list[i]);
    SetFields(texts.data(), list.Size());
}

void VItemC::SetFields(const CharSpanC* texts, unsigned count)
{
    // TakeFields stores without telling anyone; the notification is added here.
    TakeFields(texts, count);
    CallCallbackChain(Chain::FieldsChanged);
}

void VItemC::TakeFields(const CharSpanC* texts, unsigned count)
{
    // Fields given outright replace deferred ones, so a later query must not make them again.
    fieldsDeferred = false;
    fields.Assign(texts, count);
}

void VItemC::DeferFields()
{
    // The old texts are dropped at once, and the next query that needs fields makes new ones. No
    // callback chain runs.
    fields = FieldTextsC();
    fieldsDeferred = true;
}

// Making the fields changes nothing the item shows: a const query may.
void VItemC::MakeDeferredFields() const
{
    if (!fieldsDeferred)
        return;
    VItemC* self = const_cast<VItemC*>(this);
    // Cleared before MakeFields runs, so that a field query made from inside it does not start
    // over without end.
    self->fieldsDeferred = false;
    self->MakeFields();
}

CharSpanC VItemC::Field(int index) const
{
    // A negative index gives an empty span and does not trigger the making of deferred fields.
    if (index < 0)
        return CharSpanC();
    MakeDeferredFields();
    return fields[static_cast<unsigned>(index)];
}

void VItemC::UseFieldTexts(const FieldTextsUseT& use) const
{
    const FieldTextsC& texts = FieldList();
    // A message row's seven fit without an allocation.
    CharSpanC few[8];
    std::vector<CharSpanC> many;
    CharSpanC* spans = few;
    // Up to eight spans stay on the stack; a ninth field moves them all to the vector.
    if (texts.Size() > std::size(few)) {
        many.resize(texts.Size());
        spans = many.data();
    }
    for (unsigned i = 0; i < texts.Size(); ++i)
        spans[i] = texts[i];
    // The span array is local, so the callee must not keep the pointer after it returns.
    use(spans, texts.Size());
}

void VItemC::SetFieldTag(int index, const char* tag)
{
    if (index < 0)
        return;
    std::vector<std::unique_ptr<char[]>>& tags = Rare().fieldTags;
    // Tags grow on demand and independently of the number of fields: tagging index 3 first makes
    // four slots, the other three null.
    if (tags.size() <= static_cast<size_t>(index))
        tags.resize(static_cast<size_t>(index) + 1);
    std::unique_ptr<char[]>& slot = tags[static_cast<size_t>(index)];
    if (SameTag(slot.get(), tag))
        return;
    slot = CopyTag(tag);
    CallCallbackChain(Chain::FieldsChanged);
}

const char* VItemC::FieldTag(int index) const
{
    // A slot never reached by SetFieldTag reads as no tag.
    if (index < 0 || !rare || static_cast<size_t>(index) >= rare->fieldTags.size())
        return nullptr;
    return rare->fieldTags[static_cast<size_t>(index)].get();
}

void VItemC::SetIconFiles(const char* large, const char* small)
{
    if (IconKind() == IconSource::Files && LargeIconFile().Compare(large) == 0 &&
        SmallIconFile().Compare(small) == 0)
        return;
    icons = IconSetC::Files(large, small);
    CallCallbackChain(Chain::PixmapsChanged);
}

void VItemC::SetBitmaps(const XbmDataC* large, const XbmDataC* small)
{
    // A missing bitmap falls back to the page icon of that size.
    const XbmDataC& newLarge = large ? *large : largePageBitmap;
    const XbmDataC& newSmall = small ? *small : smallPageBitmap;
    // Worked out before the icons are replaced, because it looks at the current set. A change of
    // icon kind counts even where the bits would match.
    bool changed = IconKind() != IconSource::Bitmaps || LargeBitmap().bits != newLarge.bits ||
                   SmallBitmap().bits != newSmall.bits;
    icons = IconSetC::Bitmaps(newLarge, newSmall);
    if (changed)
        CallCallbackChain(Chain::PixmapsChanged);
}

void VItemC::SetPixmaps(XpmDataT large, XpmDataT small)
{
    if (IconKind() == IconSource::Xpm && LargeXpm() == large && SmallXpm() == small)
        return;
    icons = IconSetC::Pixmaps(large, small);
    CallCallbackChain(Chain::PixmapsChanged);
}

void VItemC::SetMenu(Widget newMenu, Widget widget)
{
    menu = newMenu;
    // Registers the widget the menu may be posted from, by default the menu's parent. A null menu
    // just leaves the item without one.
    if (menu)
        XmAddToPostFromList(menu, widget ? widget : XtParent(menu));
}

void VItemC::PostMenu(XEvent* event)
{
    if (!menu)
        return;
    // The callbacks run before the menu is positioned and shown, so they can still adjust its
    // entries for this item. The event must be a button event, since its coordinates place the
    // menu.
    CallCallbackChain(Chain::Menu);
    XmMenuPosition(menu, &event->xbutton);
    XtManageChild(menu);
}

void VItemC::AddToCallbackChain(Chain chain, CallbackFn fn, void* clientData)
{
    // The returned set replaces the old pointer, which must not be used afterwards. An entry is
    // the chain, function and client data together, and removal passes the same three.
    calls = CallbackSetC::Add(calls, {static_cast<unsigned>(chain), fn, clientData});
}

void VItemC::RemoveFromCallbackChain(Chain chain, CallbackFn fn, void* clientData)
{
    calls = CallbackSetC::Remove(calls, {static_cast<unsigned>(chain), fn, clientData});
}

void VItemC::CallCallbackChain(Chain chain)
{
    CallbackSetC::Call(calls, static_cast<unsigned>(chain), this);
}

void VItemC::AddChild(VItemC* child, VItemC* after)
{
    // Neither this item nor the child is copied or owned through these links. The child must not
    // be linked elsewhere, as old links are not undone here, and after, when given, must be a
    // child of this item.
    RareC& links = Rare();
    RareC& childLinks = child->Rare();
    childLinks.parent = this;
    // With no children yet there is nothing to follow, so after is ignored.
    if (!links.firstChild) {
        links.firstChild = child;
        return;
    }
    // Without a given position the child goes last, found by walking the siblings. Appending many
    // children this way takes longer with each one.
    if (!after) {
        after = links.firstChild;
        while (after->rare->nextSibling)
            after = after->rare->nextSibling;
    }
    RareC& afterLinks = after->Rare();
    // Inserting X after A in A, B sets X between them: X takes A's next link before A is pointed
    // at X, or B would be lost.
    childLinks.prevSibling = after;
    childLinks.nextSibling = afterLinks.nextSibling;
    if (afterLinks.nextSibling)
        afterLinks.nextSibling->rare->prevSibling = child;
    afterLinks.nextSibling = child;
}

int VItemC::ChildCount() const
{
    // Counted afresh by walking the siblings, and only direct children count.
    int n = 0;
    for (const VItemC* child = FirstChild(); child; child = child->NextSibling())
        ++n;
    return n;
}
