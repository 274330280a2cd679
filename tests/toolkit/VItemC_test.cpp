/*
 * Checks the item type, the list of items and the dictionary keyed by items through their public
 * calls, with no window or view made. Setter tests hang a counter on one of an item's callback
 * chains and compare its total after groups of calls, so the expected totals build up from line to
 * line and a new call in the middle shifts those after it. The list and dictionary tests turn on
 * one distinction: an argument passed by reference is matched by name, one passed by pointer by
 * address.
 */
#include <gtest/gtest.h>

#include "toolkit/ItemDataDictC.h"
#include "toolkit/PageBitmaps.h"
#include "toolkit/VItemC.h"

#include <sstream>
#include <utility>
#include <vector>

namespace {

// The chain hands back the address given at registration as the second argument, so one function
// serves every counter.
void Count(void* item, void* counter)
{
    (void)item;
    ++*static_cast<int*>(counter);
}

// With every pair a tie, an item's place in a sorted list depends on where the search looks and
// not on its name.
int CompareAll(const void*, const void*)
{
    return 0;
}

// The chain holds the address of this object's own member, so a counter must stay where it was
// built, uncopied, for as long as the item may call.
struct ChainCounter {
    int calls = 0;
    ChainCounter(VItemC& item, VItemC::Chain chain)
    {
        item.AddToCallbackChain(chain, Count, &calls);
    }
};

}  // namespace

TEST(VItemC, ConstructorsSetNameLabelAndIconSource)
{
    VItemC plain;
    EXPECT_EQ(IconSource::Bitmaps, plain.IconKind());
    EXPECT_EQ(largePageBitmap.bits, plain.LargeBitmap().bits);
    EXPECT_EQ(64, plain.LargeBitmap().width);
    EXPECT_EQ(16, plain.SmallBitmap().height);

    VItemC named("inbox");
    EXPECT_STREQ("inbox", named.Name().data);
    EXPECT_STREQ("inbox", named.Label().data);
    named.SetName("renamed");
    EXPECT_STREQ("renamed", named.Name().data);
    EXPECT_STREQ("inbox", named.Label().data) << "a new name leaves the label";
    EXPECT_STREQ("", plain.Name().data);
    EXPECT_STREQ("", plain.Label().data);

    // With a single file given, the small icon's name is the whole path with sm_ put in front, not
    // the last path component alone.
    VItemC withFile("f", StringC("icons/folder.xpm"));
    EXPECT_EQ(IconSource::Files, withFile.IconKind());
    EXPECT_STREQ("sm_icons/folder.xpm", withFile.SmallIconFile().data);

    VItemC twoFiles("f", "big.xpm", "little.xpm");
    EXPECT_STREQ("little.xpm", twoFiles.SmallIconFile().data);

    static const char* const picture[] = {"1 1 1 1", "a c black", "a"};
    VItemC xpm("f", picture, picture);
    EXPECT_EQ(IconSource::Xpm, xpm.IconKind());
    // The pointers are compared, not the texts: the item hands back the very array it was given,
    // which is why the picture is static.
    EXPECT_EQ(picture, xpm.SmallXpm());
}

// Each setter calls its chain once for a real change and never for none.
TEST(VItemC, SettersCallTheirChainOnlyOnARealChange)
{
    VItemC item("a");
    ChainCounter label(item, VItemC::Chain::LabelChanged);
    ChainCounter fields(item, VItemC::Chain::FieldsChanged);
    ChainCounter pixmaps(item, VItemC::Chain::PixmapsChanged);

    item.SetLabel("a");
    // The label is already "a" from the constructor and no tag is set, so neither call changes
    // anything.
    item.SetLabelTag(nullptr);
    EXPECT_EQ(0, label.calls);
    item.SetLabel("b");
    item.SetLabelTag("bold");
    item.SetLabelTag("bold");
    EXPECT_EQ(2, label.calls);

    StringListC list;
    list.AllowDuplicates(true);
    list.Add("x");
    list.Add("x");
    item.SetFields(list);
    EXPECT_EQ(2u, item.FieldList().Size());
    // None of these three calls counts: field 0 already reads "x", 2 is one past the last field
    // and -1 lies before the first. The total stays at the one call from SetFields.
    item.SetField(0, "x");
    item.SetField(2, "ignored");
    item.SetField(-1, "ignored");
    EXPECT_EQ(1, fields.calls);
    item.SetField(1, "y");
    EXPECT_STREQ("y", item.Field(1).data);
    EXPECT_EQ(nullptr, item.Field(2).data);
    // Tags do not depend on the number of fields: there are two fields, yet field 3 takes a tag,
    // and the untagged field 1 reads as null. The total of 3 is SetFields, the "y" and the first
    // "italic".
    item.SetFieldTag(3, "italic");
    item.SetFieldTag(3, "italic");
    EXPECT_EQ(3, fields.calls);
    EXPECT_STREQ("italic", item.FieldTag(3));
    EXPECT_EQ(nullptr, item.FieldTag(1));
    EXPECT_EQ(nullptr, item.FieldTag(9));

    item.SetBitmaps(nullptr, nullptr);
    EXPECT_EQ(0, pixmaps.calls);
    item.SetIconFiles("l", "s");
    item.SetIconFiles("l", "s");
    EXPECT_EQ(1, pixmaps.calls);
    // The same arguments did nothing above, but now the icon source goes from files back to
    // bitmaps, which is a real change.
    item.SetBitmaps(nullptr, nullptr);
    EXPECT_EQ(2, pixmaps.calls);
    EXPECT_EQ(IconSource::Bitmaps, item.IconKind());
    static const char* const picture[] = {"1 1 1 1", "a c black", "a"};
    item.SetPixmaps(picture, picture);
    item.SetPixmaps(picture, picture);
    EXPECT_EQ(3, pixmaps.calls);
}

// Whatever the length before, the fields are exactly the given texts (as a
// list or as views) and the chain is called once.
TEST(VItemC, SetFieldsGivesExactlyTheListWhateverItsLength)
{
    struct StepC {
        std::vector<const char*> texts;
        bool asViews;
    };
    // The lengths run 2, 2, 2, 3, 1, 1, 0, so the list is kept, grown, shrunk and emptied. Each
    // step differs from the one before it, because an equal list would not call the chain and the
    // count would fall behind.
    const StepC steps[] = {
        {{"1", "a"}, true}, {{"2", "a much longer text than the one before it"}, true},
        {{"3", ""}, false}, {{"4", "b", "c"}, false},
        {{"5"}, true},      {{"6"}, false},
        {{}, true},
    };
    VItemC item("a");
    ChainCounter fields(item, VItemC::Chain::FieldsChanged);
    int expectedCalls = 0;
    for (const StepC& step : steps) {
        StringListC list;
        list.AllowDuplicates(true);
        for (const char* text : step.texts)
            list.Add(text);
        if (step.asViews) {
            // In the empty step data() may be null, and the count of 0 goes with it.
            std::vector<CharSpanC> views(step.texts.begin(), step.texts.end());
            item.SetFields(views.data(), static_cast<unsigned>(views.size()));
        } else {
            item.SetFields(list);
        }
        EXPECT_EQ(++expectedCalls, fields.calls);
        ASSERT_EQ(step.texts.size(), item.FieldList().Size()) << step.texts.size();
        for (unsigned i = 0; i < step.texts.size(); ++i)
            EXPECT_STREQ(step.texts[i], item.Field(static_cast<int>(i)).data) << i;
    }
}

TEST(VItemC, CompareUsesTheFunctionAndEqualityTheName)
{
    VItemC a("a"), b("b"), otherA("a");
    EXPECT_LT(a.Compare(b), 0);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a == otherA);
    EXPECT_TRUE(a != b);
    // Without a function every comparison is a tie, even between different names.
    a.SetCompareFunction(nullptr);
    EXPECT_EQ(0, a.Compare(b));
}

TEST(VItemC, ChildrenLinkAndUnlinkOnDeletion)
{
    VItemC parent("p");
    VItemC* first = new VItemC("1");
    VItemC* second = new VItemC("2");
    // Declared after the parent and so destroyed before it, while the parent it is linked to still
    // exists.
    VItemC third("3");
    parent.AddChild(first);
    parent.AddChild(&third);
    parent.AddChild(second, first);  // between first and third
    EXPECT_EQ(3, parent.ChildCount());
    EXPECT_EQ(second, first->NextSibling());
    EXPECT_EQ(&third, second->NextSibling());
    delete first;
    EXPECT_EQ(second, parent.FirstChild());
    EXPECT_EQ(nullptr, second->PrevSibling());
    delete second;
    EXPECT_EQ(&third, parent.FirstChild());
    EXPECT_EQ(1, parent.ChildCount());
}

// The list: by value through names, by address through identity, and the
// ordered insertion of equal items as the sorted list does it.
TEST(VItemListC, ValueSearchFindsTheNameAddressSearchOnlyTheItem)
{
    VItemC a("same"), b("same"), c("other");
    VItemListC list;
    list.Add(&a);
    list.Add(&c);
    // Adding an item that is already there returns the stored one and leaves the size alone.
    EXPECT_EQ(&a, list.Add(&a));
    EXPECT_EQ(2u, list.Size());
    EXPECT_TRUE(list.Includes(b));
    EXPECT_FALSE(list.Includes(&b));
    EXPECT_EQ(0, list.IndexOf(b));
    std::ostringstream out;
    list.Print(out);
    EXPECT_EQ("    0:\n    1:\n", out.str());
}

TEST(VItemListC, EqualItemsGoWhereTheSearchMeetsThem)
{
    std::vector<std::unique_ptr<VItemC>> items;
    VItemListC list;
    list.SetSorted(true);
    for (const char* name : {"first", "second", "third", "fourth"}) {
        items.emplace_back(new VItemC(name));
        // Set before the item is added, since a sorted insertion compares it with the items
        // already there.
        items.back()->SetCompareFunction(CompareAll);
        list.Add(items.back().get());
    }
    ASSERT_EQ(4u, list.Size());
    // The order is that of inserting at position (n - 1) / 2 among the n items present: second
    // goes to 0, third to (2 - 1) / 2 = 0, fourth to (3 - 1) / 2 = 1, each pushing the rest back.
    EXPECT_STREQ("third", list[0]->Name().data);
    EXPECT_STREQ("fourth", list[1]->Name().data);
    EXPECT_STREQ("second", list[2]->Name().data);
    EXPECT_STREQ("first", list[3]->Name().data);
}

TEST(ItemDataDictC, AddKeepsTheFirstValueAndLookupsGoByAddressOrName)
{
    VItemC a("a"), b("b"), alsoA("a");
    int one = 1, two = 2;
    ItemDataDictC dict;
    ItemDataDictCEntry* entry = dict.Add(&a, &one);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(entry, dict.Add(&a, &one));
    // A different value for a known key is refused with null, and the first value stays.
    EXPECT_EQ(nullptr, dict.Add(&a, &two));
    EXPECT_EQ(&one, dict.ValueOf(&a));
    dict.Add(&b, &two);
    EXPECT_EQ(nullptr, dict.ValueOf(&alsoA));
    EXPECT_EQ(&one, dict.ValueOf(alsoA));
    EXPECT_EQ(1, dict.IndexOf(&b));
    dict.Modify(&b, &one);
    EXPECT_EQ(&one, dict.ValueAt(1));

    // The copy has entries of its own: removing from the original leaves both of its entries in
    // place.
    ItemDataDictC copy(dict);
    dict.Remove(&a);
    EXPECT_FALSE(dict.Includes(&a));
    EXPECT_EQ(0, dict.IndexOf(&b));
    EXPECT_EQ(2u, copy.Size());
    copy.Remove(alsoA);
    EXPECT_EQ(&b, copy.KeyAt(0));
}
