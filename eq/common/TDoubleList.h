// The intrusive doubly linked list: elements derive from TListElement and compare themselves,
// so the list can search, sort (stable merge sort) and merge.
#pragma once

#include <cstdint>

// The contract an element fulfils to be compared and copied by a list. The defaults support
// neither searching nor copying, so a class that needs them must override Compare and Clone.
class CollectionElement {
public:
    // Must be virtual, because lists delete elements through a base pointer.
    virtual ~CollectionElement() = default;
    // Negative, 0 or positive as this element sorts before, with or after `other`.
    virtual int32_t Compare(const CollectionElement* other, int32_t context) const;
    virtual int32_t Spare() { return 0; }
    // Returns a new object that the caller takes over. For a list copy it must also be a
    // TListElement, or CopyBefore throws.
    virtual CollectionElement* Clone(int32_t context) const;
};

// Carries its own links, so an element can be in one list at a time and the list needs no separate
// nodes.
class TListElement : public CollectionElement {
public:
    TListElement() = default;
    TListElement(const TListElement&) : CollectionElement() {}  // a copy is not in any list
    // Leaves the links alone: the element assigned to keeps its place in its list.
    TListElement& operator=(const TListElement&) { return *this; }

    // Null at the end of the list, and also while the element is in no list.
    TListElement* next = nullptr;
    TListElement* prev = nullptr;
};

// Stores a pointer it does not own.
class CommonOwnerListElement : public TListElement {
public:
    explicit CommonOwnerListElement(void* item = nullptr) : item_(item) {}
    void* GetItem() const { return item_; }
    void SetItem(void* item) { item_ = item; }
    void ClearItem() { item_ = nullptr; }
    int32_t Compare(const CollectionElement* other, int32_t context) const override;
    // The clone holds the same pointer, so both elements refer to one item, and deleting either
    // leaves the item alone.
    CollectionElement* Clone(int32_t context) const override;

private:
    void* item_;
};

// Holds the flags and the count for the list built on it.
class TCollection {
public:
    // Bit values, combined in flags_. kOwnsElements makes Clear and the destructor delete the
    // elements; kSorted records that the order is known to be ascending under Compare.
    enum : uint32_t { kOwnsElements = 1, kReserved = 2, kSorted = 4 };
    explicit TCollection(uint32_t flags = 0) : flags_(flags) {}
    virtual ~TCollection() = default;
    uint32_t GetFlags() const { return flags_; }
    int32_t GetCount() const { return count_; }

protected:
    uint32_t flags_;
    int32_t count_ = 0;
};

// The caller provides the elements, and only an owning list deletes them on Clear or destruction.
// Remove, DeleteMatch and DeleteAll delete in either case, so in a list that does not own, use
// Unlink or RemoveMatch to keep an element alive.
class TDoubleList : public TCollection {
public:
    using Predicate = int32_t (*)(TListElement* element, void* data);
    using Action = void (*)(TListElement* element, void* data);

    explicit TDoubleList(bool owns = false);
    TDoubleList(const TDoubleList& other);
    // Copying into an existing list goes through Assign, which clears the old elements first.
    TDoubleList& operator=(const TDoubleList&) = delete;
    ~TDoubleList() override;

    void Assign(const TDoubleList& other);
    void Assign(const TDoubleList& other, int32_t context);
    void CopyFrom(const TDoubleList& other, int32_t context);
    void CopyBefore(const TDoubleList& other, TListElement* pos, int32_t context);
    void Clear();
    void DeleteAll();

    // For this and the other insertions, e must be in no list at the time.
    TListElement* AddFirst(TListElement* e);
    TListElement* AddLast(TListElement* e);
    TListElement* InsertAfter(TListElement* e, TListElement* pos);
    TListElement* InsertBefore(TListElement* e, TListElement* pos);
    TListElement* InsertSorted(TListElement* e);
    TListElement* AddUnique(TListElement* e);
    void Unlink(TListElement* e);
    void Remove(TListElement* e);
    int32_t RemoveMatch(const TListElement* key);
    int32_t DeleteMatch(const TListElement* key);
    TListElement* Replace(TListElement* old, TListElement* e);
    void Move(TListElement* e, TListElement* other);
    void Swap(TListElement* a, TListElement* b);
    void Reverse();
    void Split(TDoubleList& other, TListElement* e);
    void Concatenate(TDoubleList& other, TListElement* pos);
    int32_t Merge(TDoubleList& other);
    void Sort();

    TListElement* Find(const TListElement* key) const;
    TListElement* FindIf(Predicate fn, void* data) const;
    TListElement* FindLastIf(Predicate fn, void* data) const;
    void ForEach(Action fn, void* data);
    int32_t IndexOf(const TListElement* e) const;
    int32_t IndexOfMatch(const TListElement* key) const;
    TListElement* At(int32_t index) const;
    int32_t Contains(const TListElement* e) const;
    TListElement* Min() const;
    TListElement* Max() const;
    TListElement* Below(const TListElement* x) const;
    TListElement* AtOrBelow(const TListElement* x) const;
    TListElement* Above(const TListElement* x) const;
    TListElement* AtOrAbove(const TListElement* x) const;
    static int32_t IsEqual(const TDoubleList& a, const TDoubleList& b, int32_t context);
    int32_t IsSortedAscending() const;
    int32_t IsSortedDescending() const;

    TListElement* GetFirst() const { return first_; }
    TListElement* GetLast() const { return last_; }
    int32_t GetContext() const { return context_; }
    // Neither re-sorts nor clears kSorted, so after a change that affects Compare, call Sort again
    // before relying on the order.
    void SetContext(int32_t v) { context_ = v; }

    // The number of elements after `e`; -1 for none.
    static int32_t CountAfter(const TListElement* e);

private:
    // The left element's class decides the result, so in mixed lists the order of the operands
    // matters.
    int32_t Cmp(const TListElement* a, const TListElement* b) const { return a->Compare(b, context_); }
    void Link(TListElement* e, TListElement* before, TListElement* after);
    void Destroy(TListElement* e) { delete e; }

    // Passed on to Compare without being interpreted here.
    int32_t context_ = 0;
    // Null together with last_ when the list is empty.
    TListElement* first_ = nullptr;
    TListElement* last_ = nullptr;
};

inline void CommonSwap32(int32_t& a, int32_t& b) {
    const int32_t t = a;
    a = b;
    b = t;
}
