// One entry of a view box: a folder icon, a message row, a widget in the
// help-resource editor.  It carries what every view needs to show it (name,
// label, field strings, an icon source, font-list tags), the callback
// chains through which the box, the views and the owner learn of changes
// and gestures, and the comparison that orders it.  The owner creates and
// deletes items; it removes an item from its box before deleting it.
//
// Every chain is called with the item as call data.  The setters call their
// chain only when something really changed.
#ifndef QRV_TOOLKIT_VITEMC_H
#define QRV_TOOLKIT_VITEMC_H

#include "foundation/CallbackSetC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"
#include "foundation/VItemListC.h"
#include "foundation/XpmDataT.h"
#include "toolkit/FieldTextsC.h"
#include "toolkit/IconSetC.h"
#include "toolkit/RectC.h"
#include "toolkit/XbmDataC.h"

#include <X11/Intrinsic.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class VItemC {
public:
    VItemC();
    explicit VItemC(const char* name);
    // Small file: "sm_" in front of the whole large name, directory and all.
    VItemC(const char* name, const StringC& largeFile);
    VItemC(const char* name, const char* largeFile, const char* smallFile);
    // Null stands for the built-in bitmap of that size.
    VItemC(const char* name, const XbmDataC* large, const XbmDataC* small);
    VItemC(const char* name, XpmDataT large, XpmDataT small);
    VItemC(const VItemC&) = delete;
    VItemC& operator=(const VItemC&) = delete;
    // Unlinks the item from its tree and frees its chains and tags; the
    // owner has taken it out of any box before.
    virtual ~VItemC();

    virtual void Print(std::ostream& out) const;
    // Equal names, byte for byte.
    virtual bool operator==(const VItemC& other) const;
    virtual void GetSize(int* width, int* height);
    // An ellipse in the rectangle, in black with line width 0, filled when
    // asked.
    virtual void Draw(const RectC& rect, GC gc, Drawable drawable, bool filled);
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }

    bool operator!=(const VItemC& other) const { return !(*this == other); }
    bool operator<(const VItemC& other) const { return Compare(other) < 0; }
    bool operator>(const VItemC& other) const { return Compare(other) > 0; }

    // The comparison function on (this, other), as qsort would call it; 0
    // without one.
    int Compare(const VItemC& other) const;
    void SetCompareFunction(VItemCompareFn fn) { compareFunction = fn; }
    VItemCompareFn CompareFunction() const { return compareFunction; }
    // The default order: the names' byte order.
    static int CompareNames(const void* a, const void* b);

    void SetName(const char* text);
    void SetLabel(const char* text);
    void SetLabelTag(const char* tag);
    // An index outside the fields is ignored.
    void SetField(int index, const char* text);
    // The item's fields become copies of the texts (which may be its own).
    void SetFields(const StringListC& list);
    void SetFields(const CharSpanC* texts, unsigned count);
    // NUL-terminated; null data past the end.  The view lasts until the
    // fields change.  Deferred fields are made first (MakeFields).
    CharSpanC Field(int index) const;
    // The field texts, all in one call, as FieldList gives them.  An item
    // whose fields are deferred may make them for this call alone and keep
    // none: a view measures every row but draws only the rows it shows.
    using FieldTextsUseT = std::function<void(const CharSpanC* texts, unsigned count)>;
    virtual void UseFieldTexts(const FieldTextsUseT& use) const;
    // Whether the fields wait to be made when first asked for.
    bool FieldsDeferred() const { return fieldsDeferred; }
    void SetFieldTag(int index, const char* tag);
    // Null when there is none.
    const char* FieldTag(int index) const;
    void SetIconFiles(const char* large, const char* small);
    void SetBitmaps(const XbmDataC* large, const XbmDataC* small);
    void SetPixmaps(XpmDataT large, XpmDataT small);
    // With a menu, widget (or else the menu's parent) joins the menu's
    // post-from list.
    void SetMenu(Widget menu, Widget widget = nullptr);
    // Calls the menu chain, then positions the menu at the event and
    // manages it.  Nothing without a menu.
    void PostMenu(XEvent* event);

    const StringC& Name() const;
    const StringC& Label() const { return label ? *label : Name(); }
    const char* LabelTag() const { return rare ? rare->labelTag.get() : nullptr; }
    // Deferred fields are made first.
    const FieldTextsC& FieldList() const
    {
        MakeDeferredFields();
        return fields;
    }
    IconSource IconKind() const { return icons->kind; }
    const StringC& LargeIconFile() const { return icons->largeFile; }
    const StringC& SmallIconFile() const { return icons->smallFile; }
    const XbmDataC& LargeBitmap() const { return icons->largeBitmap; }
    const XbmDataC& SmallBitmap() const { return icons->smallBitmap; }
    XpmDataT LargeXpm() const { return icons->largeXpm; }
    XpmDataT SmallXpm() const { return icons->smallXpm; }
    Widget Menu() const { return menu; }
    bool HasMenu() const { return menu != nullptr; }
    void* UserData() const { return userData; }
    void SetUserData(void* data) { userData = data; }
    void* ViewData() const { return viewData; }
    void SetViewData(void* data) { viewData = data; }
    bool DropEnabled() const { return acceptsDrops; }
    void EnableDrop(bool on) { acceptsDrops = on; }

    enum class Chain { Select, Deselect, Open, FieldsChanged, LabelChanged, PixmapsChanged, Menu };
    void AddToCallbackChain(Chain chain, CallbackFn fn, void* clientData);
    void RemoveFromCallbackChain(Chain chain, CallbackFn fn, void* clientData);
    void CallCallbackChain(Chain chain);

    // Makes this item the child's parent; the child goes first when there
    // are no children, else after the given sibling, or last without one.
    void AddChild(VItemC* child, VItemC* after = nullptr);
    int ChildCount() const;
    VItemC* Parent() const { return rare ? rare->parent : nullptr; }
    VItemC* FirstChild() const { return rare ? rare->firstChild : nullptr; }
    VItemC* PrevSibling() const { return rare ? rare->prevSibling : nullptr; }
    VItemC* NextSibling() const { return rare ? rare->nextSibling : nullptr; }

protected:
    // The fields go, to be made by MakeFields when first asked for: an
    // item whose texts cost something to make (a message row) defers them
    // until it is drawn.  No chain is called.
    void DeferFields();
    // Makes the deferred fields through TakeFields; nothing in the base.
    virtual void MakeFields() {}
    // The fields become copies of the texts without a chain called: made
    // deferred fields are what the views have measured already.
    void TakeFields(const CharSpanC* texts, unsigned count);

private:
    // A message row has no name and shows no label: both are made only
    // when they hold something (null label = the name).
    std::unique_ptr<StringC> name;
    std::unique_ptr<StringC> label;
    FieldTextsC fields;
    // Font tags and the links of a tree, which few items have (none of a
    // folder's rows), made on first use.
    struct RareC {
        std::unique_ptr<char[]> labelTag;
        std::vector<std::unique_ptr<char[]>> fieldTags;
        VItemC* parent = nullptr;
        VItemC* firstChild = nullptr;
        VItemC* prevSibling = nullptr;
        VItemC* nextSibling = nullptr;
    };
    std::unique_ptr<RareC> rare;
    void* userData = nullptr;
    void* viewData = nullptr;
    Widget menu = nullptr;
    const IconSetC* icons;
    bool acceptsDrops = true;
    bool fieldsDeferred = false;
    CallbackSetC* calls = nullptr;  // every chain, shared with like items
    VItemCompareFn compareFunction = CompareNames;

    void Init(const char* itemName);
    RareC& Rare();
    void Unlink();
    void MakeDeferredFields() const;
};

#endif
