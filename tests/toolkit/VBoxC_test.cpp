/*
 * Drives a VBoxC and checks the three lists it keeps (all, displayed and selected items) together
 * with what it reports to others. Most tests share a fixture whose box is realized with a
 * RecordingView attached. Each item made there writes its selections and deselections to a common
 * log, and the box counts its selection-changed notices beside it. A test changes the box, then
 * compares the lists, the recorded view calls and the notices. Records are cleared between setup
 * and the step under test, so counts belong to that step. The last two tests build their own
 * boxes, to watch emptying and the time before realization.
 */
#include <gtest/gtest.h>

#include "tests/support/RecordingView.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The log of what the box's callbacks saw, with the item names.
struct Notices {
    // In call order, "+name" for a selection and "-name" for a deselection, so tests can check the
    // sequence as well as the outcome.
    std::vector<std::string> log;
    // Kept apart from the log because one notice may cover many items: five deselections can count
    // as one here.
    int selectionChanged = 0;
};

void SelectCB(void* item, void* notices)
{
    // The name is appended as a C string, so it must not be null; an empty one logs a bare "+".
    static_cast<Notices*>(notices)->log.push_back(std::string("+") +
                                                  static_cast<VItemC*>(item)->Name().data);
}

void DeselectCB(void* item, void* notices)
{
    static_cast<Notices*>(notices)->log.push_back(std::string("-") +
                                                  static_cast<VItemC*>(item)->Name().data);
}

void SelectionChangedCB(void*, void* notices)
{
    ++static_cast<Notices*>(notices)->selectionChanged;
}

// Gets pointers to list entries, as a qsort comparison does, hence the extra dereference before
// the item is reached. Keys 0 and 2 give -1, and equal keys give 0.
int ByKey(const void* a, const void* b)
{
    int x = static_cast<int>(
        reinterpret_cast<intptr_t>((*static_cast<VItemC* const*>(a))->UserData()));
    int y = static_cast<int>(
        reinterpret_cast<intptr_t>((*static_cast<VItemC* const*>(b))->UserData()));
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Swapping the arguments reverses the order: for keys 0 and 2 it asks ByKey about 2 and 0 and
// returns 1, so the larger key goes first.
int ByKeyDescending(const void* a, const void* b)
{
    return ByKey(b, a);
}

// Ties every pair, so where an item lands depends on the insertion method alone.
int AllEqual(const void*, const void*)
{
    return 0;
}

// An empty name does not match, its first character being the terminator.
bool StartsWithA(VItemC* item)
{
    return item->Name().data && item->Name().data[0] == 'a';
}

// A realized box without widgets, one recording view, and items named as
// given whose sort key (user data) is their position in MakeList; the box
// orders by that key.
class BoxTest : public ::testing::Test {
protected:
    // The items outlive the box, as their owners' do.
    std::vector<std::unique_ptr<VItemC>> items;
    VBoxC box;
    // Built from the address of box, so box has to be declared before it.
    RecordingView view{&box};
    Notices notices;

    // The comparison is in place before any item arrives, and the view is attached before Realize.
    // Realizing activates the view, which is itself recorded, so the record is cleared last and
    // each test counts from zero.
    void SetUp() override
    {
        box.AddView(&view);
        box.SetCompareFunction(ByKey);
        box.Realize();
        box.AddSelectChangeCallback(SelectionChangedCB, &notices);
        view.Clear();
    }

    // The pointer returned stays good while items grows, since the vector moves its unique_ptrs
    // and not the items they own. Items made without a key all have key 0 and tie under ByKey.
    VItemC* Make(const char* name, int key = 0)
    {
        items.emplace_back(new VItemC(name));
        VItemC* item = items.back().get();
        item->SetUserData(reinterpret_cast<void*>(static_cast<intptr_t>(key)));
        item->AddToCallbackChain(VItemC::Chain::Select, SelectCB, &notices);
        item->AddToCallbackChain(VItemC::Chain::Deselect, DeselectCB, &notices);
        return item;
    }

    // Keys start at 0 in every call, so items from two lists can tie: {"b", "c"} gives b the key
    // 0, the same as a lone Make("a").
    VItemListC MakeList(std::initializer_list<const char*> names)
    {
        VItemListC list;
        int key = 0;
        for (const char* name : names)
            list.Append(Make(name, key++));
        return list;
    }

    static std::vector<std::string> Names(const VItemListC& list)
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < list.Size(); ++i)
            names.push_back(list[i]->Name().data);
        return names;
    }
};

}  // namespace

TEST_F(BoxTest, AddingTwiceKeepsOneEntryAndTellsTheViewOnce)
{
    VItemC* a = Make("a");
    box.AddItem(a);
    box.AddItem(a);
    EXPECT_EQ(1u, box.AllItems().Size());
    EXPECT_EQ(1u, box.DisplayedItems().Size());
    EXPECT_EQ(1, view.Count("AddItem"));

    // The batch is b, c and a, with a in the box already, so the view is told of two items. Adding
    // the same batch again brings nothing new and makes no view call.
    VItemListC list = MakeList({"b", "c"});
    list.Append(a);
    box.AddItems(list);
    EXPECT_EQ(3u, box.AllItems().Size());
    EXPECT_EQ(std::vector<unsigned>{2u}, view.batchSizes);
    box.AddItems(list);
    EXPECT_EQ(1, view.Count("AddItems"));
}

// A batch long enough to be merged into the display at once: an item the
// display shows already, though the box does not hold it, stays there once.
TEST_F(BoxTest, AnItemShownBeforeItIsAddedIsDisplayedOnce)
{
    // Keys equal positions, so the display must match the batch entry by entry; a second copy of
    // item 50 would change the size and shift all that follow.
    VItemListC batch;
    for (int i = 0; i < 100; ++i)
        batch.Append(Make("", i));
    box.AddToDisplay(batch[50]);
    box.AddItems(batch);
    EXPECT_EQ(100u, box.AllItems().Size());
    ASSERT_EQ(100u, box.DisplayedItems().Size());
    for (unsigned i = 0; i < batch.Size(); ++i)
        EXPECT_EQ(batch[i], box.DisplayedItems()[i]) << i;
}

TEST_F(BoxTest, FilterModeOneDecidesTheDisplayOtherModesTheSelection)
{
    box.SetFilterFunction(StartsWithA);
    box.AddItems(MakeList({"apple", "banana", "avocado"}));
    EXPECT_EQ(3u, box.AllItems().Size());
    EXPECT_EQ((std::vector<std::string>{"apple", "avocado"}), Names(box.DisplayedItems()));

    box.SetFilterFunction([](VItemC* item) { return item->Name().data[0] == 'b'; });
    box.Filter();
    EXPECT_EQ(std::vector<std::string>{"banana"}, Names(box.DisplayedItems()));

    // In this mode the filter hides nothing: banana is displayed again, and the two matches are
    // selected instead, with a single notice for both.
    box.SetFilterMode(0);
    box.SetFilterFunction(StartsWithA);
    notices = Notices();
    box.Filter();
    EXPECT_EQ(3u, box.DisplayedItems().Size());
    EXPECT_EQ((std::vector<std::string>{"apple", "avocado"}), Names(box.SelectedItems()));
    EXPECT_EQ((std::vector<std::string>{"+apple", "+avocado"}), notices.log);
    EXPECT_EQ(1, notices.selectionChanged);
}

TEST_F(BoxTest, DeselectAllGoesLastSelectedFirstWithOneNotice)
{
    VItemListC list = MakeList({"1", "2", "3", "4", "5"});
    box.AddItems(list);
    for (unsigned i = 0; i < list.Size(); ++i)
        box.SelectItem(list[i], false);
    // Drops the five "+" entries of the setup, leaving only the deselections to compare.
    notices = Notices();
    box.DeselectAll(true);
    EXPECT_EQ((std::vector<std::string>{"-5", "-4", "-3", "-2", "-1"}), notices.log);
    EXPECT_EQ(1, notices.selectionChanged);
    EXPECT_EQ(0u, box.SelectedItems().Size());
}

TEST_F(BoxTest, SelectOnlyLeavesExactlyTheGivenSelection)
{
    VItemListC list = MakeList({"a", "b", "c", "d"});
    box.AddItems(list);
    box.SelectAll(false);
    notices = Notices();
    box.SelectItemOnly(list[2], true);
    EXPECT_EQ(std::vector<std::string>{"c"}, Names(box.SelectedItems()));
    EXPECT_EQ(1, notices.selectionChanged);

    // With c selected and a and d wanted, the unwanted item is deselected first, then the missing
    // ones are selected in list order. Three changes give one notice.
    VItemListC wanted;
    wanted.Append(list[0]);
    wanted.Append(list[3]);
    notices = Notices();
    box.SelectItemsOnly(wanted, true);
    EXPECT_EQ((std::vector<std::string>{"a", "d"}), Names(box.SelectedItems()));
    EXPECT_EQ((std::vector<std::string>{"-c", "+a", "+d"}), notices.log);
    EXPECT_EQ(1, notices.selectionChanged);

    // All four are toggled, so a and d go off while b and c come on.
    box.ToggleItems(list, false);
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), Names(box.SelectedItems()));
}

TEST_F(BoxTest, NestedDeferralRefreshesOnceAtTheOutermostRelease)
{
    box.DeferRefresh(true);
    box.DeferRefresh(true);
    box.AddItem(Make("a"));
    // One hold is still in force after this release, so the added item causes no layout yet.
    box.DeferRefresh(false);
    EXPECT_EQ(0, view.Count("Layout"));
    box.DeferRefresh(false);
    EXPECT_EQ(1, view.Count("Layout"));
    EXPECT_EQ(1, view.Count("Redraw"));
    // Nothing changed during this hold, so its release refreshes nothing and the count stays at 1.
    box.DeferRefresh(true);
    box.DeferRefresh(false);
    EXPECT_EQ(1, view.Count("Layout"));
}

TEST_F(BoxTest, ReleasingTheLastHoldAlwaysNotices)
{
    // A release without a hold is ignored, and it does not count against the two holds that
    // follow.
    box.DeferSelectionNotify(false);
    EXPECT_EQ(0, notices.selectionChanged);
    box.DeferSelectionNotify(true);
    box.DeferSelectionNotify(true);
    box.DeferSelectionNotify(false);
    EXPECT_EQ(0, notices.selectionChanged);
    // The notice comes although no selection changed, unlike a refresh, which needs something
    // pending.
    box.DeferSelectionNotify(false);
    EXPECT_EQ(1, notices.selectionChanged);
}

TEST_F(BoxTest, FindNextWrapsAndStartsAgainAfterTheListShrank)
{
    VItemListC list = MakeList({"a1", "b", "a2", "c"});
    box.AddItems(list);
    box.SetFindFunction(StartsWithA);
    // The matches are at 0 and 2, so three searches flash a1, a2 and, after wrapping, a1 again.
    box.FindFirst();
    box.FindNext();
    box.FindNext();
    ASSERT_EQ(3u, view.flashed.size());
    EXPECT_EQ(list[0], view.flashed[0]);
    EXPECT_EQ(list[2], view.flashed[1]);
    EXPECT_EQ(list[0], view.flashed[2]);

    box.FindNext();  // position 3 after a2
    box.RemoveItem(list[3]);
    box.RemoveItem(list[2]);
    box.FindNext();  // past the end now: from the first again
    EXPECT_EQ(list[0], view.flashed.back());

    // With no match the search ends without a flash and leaves the position where it was.
    box.SetFindFunction([](VItemC*) { return false; });
    unsigned before = box.FindPosition();
    view.Clear();
    box.FindNext();
    EXPECT_EQ(0, view.Count("FlashItem"));
    EXPECT_EQ(before, box.FindPosition());
}

TEST_F(BoxTest, RemovingByNameTakesEveryItemOfThatNameInOneViewCall)
{
    box.AddItems(MakeList({"x", "y", "x"}));
    // Adding a list records a batch size as well, so it is cleared before the removal is measured.
    view.Clear();
    box.RemoveItem("x");
    EXPECT_EQ(std::vector<std::string>{"y"}, Names(box.AllItems()));
    EXPECT_EQ(std::vector<unsigned>{2u}, view.batchSizes);
    box.RemoveItem("absent");
    EXPECT_EQ(1, view.Count("RemoveItems"));
}

// Message rows have empty names: they must stay apart in every list.
TEST_F(BoxTest, RowsWithEmptyNamesStayIndependent)
{
    VItemListC rows = MakeList({"", "", ""});
    for (unsigned i = 0; i < rows.Size(); ++i)
        box.AddItem(rows[i]);
    ASSERT_EQ(3u, box.DisplayedItems().Size());
    box.SelectItem(rows[1]);
    EXPECT_EQ(1u, box.SelectedItems().Size());
    EXPECT_EQ(rows[1], box.SelectedItems()[0]);
    box.RemoveItem(rows[0]);
    EXPECT_TRUE(box.SelectedItems().Includes(rows[1]));
    EXPECT_FALSE(box.AllItems().Includes(rows[0]));
    // Removing a selected row must take it out of the selection too.
    box.RemoveItem(rows[1]);
    EXPECT_EQ(0u, box.SelectedItems().Size());
    EXPECT_EQ(1u, box.AllItems().Size());
    EXPECT_EQ(rows[2], box.DisplayedItems()[0]);
}

// A row whose sort key changes in place is still found, and once removed
// and deleted nothing in the box refers to it (ASan sees any read).
TEST_F(BoxTest, AnItemWhoseKeyChangedInPlaceIsStillFoundAndRemoved)
{
    box.SetCompareFunction(ByKey);
    for (int key = 0; key < 200; ++key)
        box.AddItem(Make("", key));
    // Key 1000 at position 10 breaks the sorted order, so a search by key alone would look near
    // the end and miss the item.
    VItemC* moved = items[10].get();
    moved->SetUserData(reinterpret_cast<void*>(static_cast<intptr_t>(1000)));
    box.SelectItem(moved);
    EXPECT_TRUE(box.SelectedItems().Includes(moved));
    box.RemoveItem(moved);
    EXPECT_FALSE(box.DisplayedItems().Includes(moved));
    EXPECT_EQ(199u, box.DisplayedItems().Size());
    // Deleted before the next insertion and sort, whose comparisons would read it if the display
    // still held it.
    items[10].reset();
    box.AddItem(Make("", 50));
    box.Sort();
    // Two items now have key 50, so neighbours may tie; hence at most 0 and not below it.
    for (unsigned i = 1; i < box.DisplayedItems().Size(); ++i)
        EXPECT_LE(ByKey(&box.DisplayedItems().Start()[i - 1], &box.DisplayedItems().Start()[i]), 0);
}

TEST_F(BoxTest, ChangingTheComparisonSortsAgain)
{
    box.SetCompareFunction(ByKey);
    box.AddItems(MakeList({"k0", "k1", "k2"}));
    // Setting the comparison must reorder the display by itself, as no Sort call follows.
    box.SetCompareFunction(ByKeyDescending);
    EXPECT_EQ((std::vector<std::string>{"k2", "k1", "k0"}), Names(box.DisplayedItems()));
    box.AddItem(Make("k5", 5));
    EXPECT_EQ("k5", Names(box.DisplayedItems()).front());
}

TEST_F(BoxTest, WithoutAComparisonNewItemsGoWhereTheSearchFirstMeetsOne)
{
    box.SetCompareFunction(nullptr);
    for (const char* name : {"first", "second", "third", "fourth"})
        box.AddItem(Make(name));
    // The order a halving search gives when every comparison ties and it inserts at the first
    // entry met. Second goes to 0 before first, third to 0 again, and fourth, with three entries,
    // to the middle at 1.
    EXPECT_EQ((std::vector<std::string>{"third", "fourth", "second", "first"}),
              Names(box.DisplayedItems()));

    // A batch lands exactly where the same items one at a time would.
    VBoxC other;
    other.SetCompareFunction(AllEqual);
    VItemListC batch;
    for (int i = 0; i < 300; ++i)
        batch.Append(Make("", i));
    other.AddItems(batch);
    // The reference: a sorted list without a comparison, filled one item at a time.
    VItemListC oneByOne;
    oneByOne.SetSorted(true);
    for (unsigned i = 0; i < batch.Size(); ++i)
        oneByOne.Add(batch[i]);
    ASSERT_EQ(oneByOne.Size(), other.DisplayedItems().Size());
    for (unsigned i = 0; i < oneByOne.Size(); ++i)
        EXPECT_EQ(oneByOne[i], other.DisplayedItems()[i]) << i;
    other.RemoveAllItems();
}

namespace {

// Records whether refreshes were still held while the box emptied.
class DeferralProbe : public RecordingView {
public:
    using RecordingView::RecordingView;
    bool heldDuringRemoval = false;
    // Starts at a value other than the expected 0, so the test also fails if Layout is never
    // called.
    unsigned itemsAtLayout = 99;
    void RemoveItems(const VItemListC& items) override
    {
        heldDuringRemoval = viewBox->RefreshDeferred();
        RecordingView::RemoveItems(items);
        // Leaves a refresh pending, so that releasing the hold leads to a Layout that can be
        // observed.
        viewBox->SetRefreshPending();
    }
    void Layout() override
    {
        itemsAtLayout = viewBox->AllItems().Size();
        RecordingView::Layout();
    }
};

}  // namespace

TEST(VBoxC, RemoveAllItemsRefreshesOnlyOnceTheListsAreEmpty)
{
    VBoxC box;
    DeferralProbe view(&box);
    box.AddView(&view);
    box.Realize();
    VItemC a("a"), b("b");
    box.AddItem(&a);
    box.AddItem(&b);
    // Selecting one item puts an entry in all three lists before they are emptied.
    box.SelectItem(&a);
    box.RemoveAllItems();
    EXPECT_TRUE(view.heldDuringRemoval);
    EXPECT_EQ(0u, view.itemsAtLayout);
    EXPECT_EQ(0u, box.AllItems().Size() + box.DisplayedItems().Size() + box.SelectedItems().Size());
}

TEST(VBoxC, ViewsAreCalledOnlyOnceRealizedAndSetViewBeforeThatPicksTheFirstActivated)
{
    VBoxC box;
    RecordingView first(&box, "firstPB"), second(&box, "secondPB");
    VItemC item("i");
    EXPECT_EQ(0, box.AddView(&first));
    EXPECT_EQ(1, box.AddView(&second));
    box.AddItem(&item);
    item.SetLabel("changed");
    struct Case {
        int index;
        int current;
    };
    // Indexes -1 and 2 are out of range for two views and leave the current one at 0.
    for (Case c : {Case{-1, 0}, Case{2, 0}, Case{0, 0}, Case{1, 1}}) {
        box.SetView(c.index);
        EXPECT_EQ(c.current, box.CurrentViewIndex()) << c.index;
    }
    EXPECT_TRUE(first.log.empty());
    EXPECT_TRUE(second.log.empty());

    // Only the view chosen last is activated, and the item added earlier is now tied to it.
    box.Realize();
    EXPECT_EQ(0, first.Count("Activate"));
    EXPECT_EQ(1, second.Count("Activate"));
    EXPECT_EQ(&second, item.ViewData());

    item.SetLabel("again");
    EXPECT_EQ(1, second.Count("ItemLabelChanged"));
    box.SetView(0);
    box.SetView(1);
    EXPECT_EQ((std::vector<std::string>{"Activate", "Deactivate"}), first.log);
    EXPECT_EQ(&second, item.ViewData());
    // Declared after box, item is destroyed first, so the box has to let go of it here.
    box.RemoveItem(&item);
}
