#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eq/common/CommonList.h"
#include "eq/common/TDoubleList.h"

namespace {
int gDestroyed = 0;

// Sorts by key; the tag tells equal keys apart.
struct Item : public TListElement {
    int key;
    char tag;
    Item(int k, char t) : key(k), tag(t) {}
    ~Item() override { ++gDestroyed; }
    int32_t Compare(const CollectionElement* other, int32_t) const override {
        const int o = static_cast<const Item*>(other)->key;
        return key < o ? -1 : (key > o ? 1 : 0);
    }
    CollectionElement* Clone(int32_t) const override { return new Item(key, tag); }
};

std::string Order(const TDoubleList& list) {
    std::string s;
    for (TListElement* x = list.GetFirst(); x != nullptr; x = x->next) s += static_cast<Item*>(x)->tag;
    return s;
}
}  // namespace

TEST(TDoubleListTest, SortIsStableAndSetsTheFlag) {
    TDoubleList list(true);
    const int keys[] = {3, 1, 2, 1, 3, 0, 2, 1};
    const char tags[] = "abcdefgh";
    for (int i = 0; i < 8; ++i) list.AddLast(new Item(keys[i], tags[i]));
    list.Sort();
    EXPECT_EQ(Order(list), "fbdhcgae");
    EXPECT_TRUE(list.GetFlags() & TCollection::kSorted);
    EXPECT_EQ(list.IsSortedAscending(), 1);
    list.Sort();
    EXPECT_EQ(Order(list), "fbdhcgae");

    TDoubleList equal(true);
    for (char t : std::string("xyz")) equal.InsertSorted(new Item(5, t));
    EXPECT_EQ(Order(equal), "xyz");
}

TEST(TDoubleListTest, MergeSortedAndUnsorted) {
    TDoubleList a(true), b(true);
    a.AddLast(new Item(1, 'a'));
    a.AddLast(new Item(3, 'c'));
    b.AddLast(new Item(2, 'b'));
    b.AddLast(new Item(3, 'C'));
    b.AddLast(new Item(9, 'z'));
    a.Sort();
    b.Sort();
    EXPECT_EQ(a.Merge(b), 5);
    EXPECT_EQ(Order(a), "abcCz");  // this list's element before the equal one of the other
    EXPECT_EQ(b.GetCount(), 0);

    TDoubleList unsorted(true), sorted(true);
    unsorted.AddLast(new Item(5, 'e'));
    unsorted.AddLast(new Item(1, 'a'));
    sorted.AddLast(new Item(3, 'c'));
    sorted.Sort();
    EXPECT_EQ(unsorted.Merge(sorted), 0);
    EXPECT_EQ(Order(unsorted), "cea");  // InsertSorted before the first greater element
}

TEST(TDoubleListTest, AccessRemoveAndOwnership) {
    gDestroyed = 0;
    {
        TDoubleList list(false);
        Item a(1, 'a'), b(2, 'b');
        list.AddLast(&a);
        list.AddLast(&b);
        EXPECT_EQ(list.At(-5), &a);
        EXPECT_EQ(list.At(2), nullptr);
        list.Unlink(&a);
        EXPECT_EQ(gDestroyed, 0);
        EXPECT_EQ(list.GetCount(), 1);
        list.Clear();
        auto* c = new Item(3, 'c');
        list.AddLast(c);
        list.Remove(c);  // destroyed even though the list does not own it
        EXPECT_EQ(gDestroyed, 1);
    }
    gDestroyed = 0;
    TDoubleList owning(true);
    auto* first = owning.AddLast(new Item(4, 'a'));
    EXPECT_EQ(owning.AddUnique(new Item(4, 'b')), first);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(owning.GetCount(), 1);
}

TEST(TDoubleListTest, SwapMoveReverseSplit) {
    TDoubleList list(true);
    std::vector<Item*> items;
    for (char t : std::string("abcde")) items.push_back(static_cast<Item*>(list.AddLast(new Item(t, t))));
    list.Swap(items[0], items[1]);
    EXPECT_EQ(Order(list), "bacde");
    list.Swap(items[0], items[1]);
    list.Swap(items[4], items[1]);
    EXPECT_EQ(Order(list), "aecdb");
    list.Swap(items[4], items[1]);
    list.Move(items[0], items[2]);
    EXPECT_EQ(Order(list), "bcade");
    list.Move(items[0], items[1]);
    EXPECT_EQ(Order(list), "abcde");
    list.Reverse();
    EXPECT_EQ(Order(list), "edcba");
    list.Reverse();
    TDoubleList tail(true);
    list.Split(tail, items[3]);
    EXPECT_EQ(Order(list), "abc");
    EXPECT_EQ(Order(tail), "de");
    list.Concatenate(tail, items[1]);
    EXPECT_EQ(Order(list), "adebc");
    EXPECT_EQ(TDoubleList::CountAfter(items[4]), 2);
    TDoubleList copy(list);
    EXPECT_EQ(TDoubleList::IsEqual(list, copy, 0), 1);
}

TEST(CommonListTest, AppendRemoveAndIterate) {
    CommonList<int*, int*> list;
    int values[3] = {1, 2, 3};
    EXPECT_EQ(list.Append(&values[0]), 1);
    EXPECT_EQ(list.Append(&values[1]), 2);
    EXPECT_EQ(list.Append(&values[2]), 3);
    EXPECT_EQ(list.RemoveNode(list.GetHead()), 2);
    CommonListIterator<int*, int*> it(list);
    int sum = 0;
    for (; it.GetOrNull() != nullptr; it.Next()) sum += **it.Get();
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(*list.GetAt(1), &values[2]);

    CommonList<std::string> strings;
    CommonListIterator<std::string> empty(strings);
    EXPECT_EQ(empty.GetOrNull(), nullptr);
    strings.Append("x");
    strings.Append("y");
    CommonListIterator<std::string> walk(strings);
    walk.RemoveAt(false);
    EXPECT_EQ(*walk.Get(), "y");
    EXPECT_EQ(strings.GetCount(), 1);
}
