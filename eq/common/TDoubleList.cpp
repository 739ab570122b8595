/*
 * Keeps elements in a doubly linked chain whose links live in the elements themselves, so moving
 * an element between lists allocates nothing. Insertions end in Link and single removals in
 * Unlink, which keep both end pointers and count_ in step. The sorted flag needs care: Link drops
 * it, and operations that know the order still holds put it back, because Merge picks its fast
 * path by that flag. Order and equality come from the elements' own Compare, called with the
 * list's context.
 */
#include "eq/common/TDoubleList.h"

#include "eq/common/CommonResult.h"

// An element class that does not override this never matches, so Find passes over it, and
// InsertSorted puts it at the front.
int32_t CollectionElement::Compare(const CollectionElement*, int32_t) const {
    return -1;
}
// Null means the element cannot be copied; CopyBefore turns that into a throw.
CollectionElement* CollectionElement::Clone(int32_t) const {
    return nullptr;
}

// Tells same item from different item only. It never returns a negative value, so InsertSorted
// appends such elements in arrival order.
int32_t CommonOwnerListElement::Compare(const CollectionElement* other, int32_t) const {
    auto* o = dynamic_cast<const CommonOwnerListElement*>(other);
    return (o != nullptr && o->item_ == item_) ? 0 : 1;
}

CollectionElement* CommonOwnerListElement::Clone(int32_t) const {
    return new CommonOwnerListElement(item_);
}

TDoubleList::TDoubleList(bool owns) : TCollection(owns ? uint32_t{kOwnsElements} : 0u) {}

TDoubleList::TDoubleList(const TDoubleList& other) : TCollection(other.flags_ & 7), context_(other.context_) {
    CopyFrom(other, 0);
    // Each insertion made by CopyFrom has cleared kSorted, so the flags must be set again after
    // the copy, not just before it.
    flags_ = other.flags_ & 7;  // the clones stand in the same order: a sorted list stays known sorted
}

TDoubleList::~TDoubleList() {
    // A list that does not own its elements leaves them as they are, still linked to one another.
    if ((flags_ & kOwnsElements) && count_ > 0) DeleteAll();
}

// Takes over the other list's context too, while the overload below keeps this list's own and
// passes its argument to Clone only. The source must be a different list, since Clear runs before
// anything is read from it.
void TDoubleList::Assign(const TDoubleList& other) {
    context_ = other.context_;
    Clear();
    CopyFrom(other, 0);
}

void TDoubleList::Assign(const TDoubleList& other, int32_t context) {
    Clear();
    CopyFrom(other, context);
}

void TDoubleList::CopyFrom(const TDoubleList& other, int32_t context) {
    CopyBefore(other, nullptr, context);
}

// Each clone goes directly before the fixed pos, so the source order is kept; a null pos appends.
// The source must not be this list, or the appended clones would keep extending the walk.
void TDoubleList::CopyBefore(const TDoubleList& other, TListElement* pos, int32_t context) {
    for (TListElement* x = other.first_; x != nullptr; x = x->next) {
        auto* clone = dynamic_cast<TListElement*>(x->Clone(context));
        if (clone == nullptr) CommonThrow(CommonCode::OutOfMemory);
        InsertBefore(clone, pos);
    }
}

void TDoubleList::Clear() {
    if (flags_ & kOwnsElements) {
        DeleteAll();
        return;
    }
    for (TListElement* x = first_; x != nullptr;) {
        TListElement* next = x->next;
        // Stale links are wiped so that a released element can enter another list.
        x->next = x->prev = nullptr;
        x = next;
    }
    first_ = last_ = nullptr;
    count_ = 0;
}

// Deletes whether or not the list owns its elements. Each one is unlinked first, so the list is
// consistent while its destructor runs.
void TDoubleList::DeleteAll() {
    while (first_ != nullptr) {
        TListElement* x = first_;
        Unlink(x);
        Destroy(x);
    }
}

// The caller passes two adjacent neighbours, null standing for the list's end on that side. The
// element must not be in a list already, as its old links are overwritten.
void TDoubleList::Link(TListElement* e, TListElement* before, TListElement* after) {
    e->prev = before;
    e->next = after;
    if (before)
        before->next = e;
    else
        first_ = e;
    if (after)
        after->prev = e;
    else
        last_ = e;
    ++count_;
    flags_ &= ~kSorted;
}

TListElement* TDoubleList::AddFirst(TListElement* e) {
    Link(e, nullptr, first_);
    return e;
}

TListElement* TDoubleList::AddLast(TListElement* e) {
    Link(e, last_, nullptr);
    return e;
}

TListElement* TDoubleList::InsertAfter(TListElement* e, TListElement* pos) {
    if (pos == nullptr) return AddFirst(e);
    Link(e, pos, pos->next);
    return e;
}

TListElement* TDoubleList::InsertBefore(TListElement* e, TListElement* pos) {
    if (pos == nullptr) return AddLast(e);
    Link(e, pos->prev, pos);
    return e;
}

TListElement* TDoubleList::InsertSorted(TListElement* e) {
    // Saved here because Link, reached through InsertBefore, clears it.
    const uint32_t sorted = flags_ & kSorted;  // a sorted insertion keeps a sorted list sorted
    // Stops at the first element greater than e, so equal ones stay ahead of it: a new 3 put into
    // 1 3 5 lands between 3 and 5.
    TListElement* x = first_;
    while (x != nullptr && !(Cmp(e, x) < 0)) x = x->next;
    InsertBefore(e, x);
    flags_ |= sorted;
    return e;
}

// The caller must go on with the returned pointer: on a duplicate, an owning list has already
// deleted e.
TListElement* TDoubleList::AddUnique(TListElement* e) {
    if (TListElement* found = Find(e)) {
        if (flags_ & kOwnsElements) Destroy(e);
        return found;
    }
    return AddLast(e);
}

// The element must be in this list: null links are read as "at the end" and would reset first_ or
// last_. The sorted flag stays, since taking an element out cannot disturb the order of the rest.
void TDoubleList::Unlink(TListElement* e) {
    if (e == nullptr) return;
    if (e->prev)
        e->prev->next = e->next;
    else
        first_ = e->next;
    if (e->next)
        e->next->prev = e->prev;
    else
        last_ = e->prev;
    e->next = e->prev = nullptr;
    --count_;
}

void TDoubleList::Remove(TListElement* e) {
    if (e == nullptr) return;
    Unlink(e);
    Destroy(e);
}

// Only detaches the first match, which then belongs to the caller; DeleteMatch destroys it.
int32_t TDoubleList::RemoveMatch(const TListElement* key) {
    TListElement* x = Find(key);
    if (x == nullptr) return 0;
    Unlink(x);
    return 1;
}

int32_t TDoubleList::DeleteMatch(const TListElement* key) {
    TListElement* x = Find(key);
    if (x == nullptr) return 0;
    Remove(x);
    return 1;
}

TListElement* TDoubleList::Replace(TListElement* old, TListElement* e) {
    if (old == e) return e;
    // The new element goes in while old still marks the place. With a null old it is appended.
    InsertBefore(e, old);
    if (flags_ & kOwnsElements)
        Remove(old);
    else
        Unlink(old);
    return e;
}

// Gives e the index that other had. In A B C D, moving A to C gives B C A D, and moving D to B
// gives A D B C.
void TDoubleList::Move(TListElement* e, TListElement* other) {
    if (e == other || e == nullptr || other == nullptr) return;
    const int32_t ie = IndexOf(e);
    const int32_t io = IndexOf(other);
    if (ie < 0 || io < 0) return;
    Unlink(e);
    if (ie < io)
        InsertAfter(e, other);
    else
        InsertBefore(e, other);
}

void TDoubleList::Swap(TListElement* a, TListElement* b) {
    if (a == b || a == nullptr || b == nullptr) return;
    // Successors are noted before any Unlink, which wipes them. In A x B y, B goes before x and A
    // before y, giving B x A y.
    TListElement* afterB = b->next;
    if (afterB == a) {  // b directly before a
        Unlink(b);
        InsertAfter(b, a);
        return;
    }
    TListElement* afterA = a->next;
    Unlink(b);
    InsertBefore(b, afterA == b ? a : afterA);
    if (afterA == b) return;  // a directly before b: moving b before a was enough
    Unlink(a);
    InsertBefore(a, afterB);
}

void TDoubleList::Reverse() {
    TListElement* x = first_;
    while (x != nullptr) {
        TListElement* next = x->next;
        // Swapping both links turns the node around, so the walk goes on by the saved next.
        x->next = x->prev;
        x->prev = next;
        x = next;
    }
    TListElement* t = first_;
    first_ = last_;
    last_ = t;
    if (count_ > 1) flags_ &= ~kSorted;  // the order is no longer the one Sort made
}

int32_t TDoubleList::CountAfter(const TListElement* e) {
    if (e == nullptr) return -1;
    int32_t n = 0;
    for (const TListElement* x = e->next; x != nullptr; x = x->next) ++n;
    return n;
}

// Moves e and all that follow it into other, whose earlier contents are cleared first. A null e
// just leaves other empty.
void TDoubleList::Split(TDoubleList& other, TListElement* e) {
    other.Clear();
    while (e != nullptr) {
        TListElement* next = e->next;
        Unlink(e);
        other.AddLast(e);
        e = next;
    }
}

void TDoubleList::Concatenate(TDoubleList& other, TListElement* pos) {
    while (other.first_ != nullptr) {
        TListElement* x = other.first_;
        other.Unlink(x);
        InsertBefore(x, pos);
    }
}

// Empties other into this list. Two lists flagged sorted are merged in one pass, returning the new
// count; otherwise each element is inserted by InsertSorted and the result is 0.
int32_t TDoubleList::Merge(TDoubleList& other) {
    if ((flags_ & kSorted) && (other.flags_ & kSorted)) {
        // The cursor never goes back, because other's elements arrive in ascending order. It
        // passes equal elements, so this list's own come first on a tie: 1 4 with 2 4 9 gives 1 2
        // 4 4 9, the last two appended in one go.
        TListElement* cursor = first_;
        while (other.first_ != nullptr) {
            TListElement* y = other.first_;
            while (cursor != nullptr && Cmp(cursor, y) <= 0) cursor = cursor->next;
            if (cursor == nullptr) {
                Concatenate(other, nullptr);
                break;
            }
            other.Unlink(y);
            InsertBefore(y, cursor);
        }
        flags_ |= kSorted;
        return count_;
    }
    while (other.first_ != nullptr) {
        TListElement* y = other.first_;
        other.Unlink(y);
        InsertSorted(y);
    }
    return 0;
}

void TDoubleList::Sort() {
    if (count_ >= 2) {
        // The helper does not own its elements, so its destructor can never delete any. It needs
        // the same context to compare alike.
        TDoubleList half(false);
        half.context_ = context_;
        // Five elements split into two and three. The earlier half stays here and wins ties in
        // Merge, which makes the sort stable.
        Split(half, At(count_ / 2));
        Sort();
        half.Sort();
        Merge(half);
    }
    // Set for lists of zero or one element too: the recursion ends there, and Merge needs the flag
    // on both halves.
    flags_ |= kSorted;
}

TListElement* TDoubleList::Find(const TListElement* key) const {
    for (TListElement* x = first_; x != nullptr; x = x->next)
        if (Cmp(x, key) == 0) return x;
    return nullptr;
}

TListElement* TDoubleList::FindIf(Predicate fn, void* data) const {
    for (TListElement* x = first_; x != nullptr; x = x->next)
        if (fn(x, data)) return x;
    return nullptr;
}

TListElement* TDoubleList::FindLastIf(Predicate fn, void* data) const {
    for (TListElement* x = last_; x != nullptr; x = x->prev)
        if (fn(x, data)) return x;
    return nullptr;
}

void TDoubleList::ForEach(Action fn, void* data) {
    for (TListElement* x = first_; x != nullptr;) {
        // Read before the call, so fn may unlink or delete the element it is given, but not the
        // one after it.
        TListElement* next = x->next;
        fn(x, data);
        x = next;
    }
}

// Looks for this very object, whereas IndexOfMatch accepts any element that compares equal.
int32_t TDoubleList::IndexOf(const TListElement* e) const {
    int32_t i = 0;
    for (TListElement* x = first_; x != nullptr; x = x->next, ++i)
        if (x == e) return i;
    return -1;
}

int32_t TDoubleList::IndexOfMatch(const TListElement* key) const {
    int32_t i = 0;
    for (TListElement* x = first_; x != nullptr; x = x->next, ++i)
        if (Cmp(x, key) == 0) return i;
    return -1;
}

TListElement* TDoubleList::At(int32_t index) const {
    if (index >= count_) return nullptr;
    TListElement* x = first_;
    for (int32_t i = 0; i < index && x != nullptr; ++i) x = x->next;
    return x;
}

int32_t TDoubleList::Contains(const TListElement* e) const {
    return IndexOf(e) >= 0 ? 1 : 0;
}

// The strict comparison keeps the first of several equal minima; an empty list gives null.
TListElement* TDoubleList::Min() const {
    TListElement* best = first_;
    for (TListElement* x = first_; x != nullptr; x = x->next)
        if (Cmp(x, best) < 0) best = x;
    return best;
}

TListElement* TDoubleList::Max() const {
    TListElement* best = first_;
    for (TListElement* x = first_; x != nullptr; x = x->next)
        if (Cmp(x, best) > 0) best = x;
    return best;
}

// The greatest element still less than key: for key 6 in 2 5 7 it is 5. The list need not be
// sorted, since all elements are visited.
TListElement* TDoubleList::Below(const TListElement* key) const {
    TListElement* best = nullptr;
    for (TListElement* x = first_; x != nullptr; x = x->next)
        if (Cmp(x, key) < 0 && (best == nullptr || Cmp(x, best) > 0)) best = x;
    return best;
}

// An exact match anywhere wins, so the search for one must finish before Below is asked.
TListElement* TDoubleList::AtOrBelow(const TListElement* key) const {
    for (TListElement* x = first_; x != nullptr; x = x->next)
        if (Cmp(x, key) == 0) return x;
    return Below(key);
}

TListElement* TDoubleList::Above(const TListElement* key) const {
    TListElement* best = nullptr;
    for (TListElement* x = first_; x != nullptr; x = x->next)
        if (Cmp(x, key) > 0 && (best == nullptr || Cmp(x, best) < 0)) best = x;
    return best;
}

TListElement* TDoubleList::AtOrAbove(const TListElement* key) const {
    for (TListElement* x = first_; x != nullptr; x = x->next)
        if (Cmp(x, key) == 0) return x;
    return Above(key);
}

int32_t TDoubleList::IsEqual(const TDoubleList& a, const TDoubleList& b, int32_t context) {
    if (&a == &b) return 1;
    if (a.count_ != b.count_) return 0;
    // The equal counts checked above guarantee that y is not null while x is not.
    for (TListElement *x = a.first_, *y = b.first_; x != nullptr; x = x->next, y = y->next)
        if (x->Compare(y, context) != 0) return 0;
    return 1;
}

// Compares the neighbours themselves and ignores kSorted. Equal neighbours pass, as do lists with
// fewer than two elements.
int32_t TDoubleList::IsSortedAscending() const {
    for (TListElement* x = first_; x != nullptr && x->next != nullptr; x = x->next)
        if (Cmp(x, x->next) > 0) return 0;
    return 1;
}

int32_t TDoubleList::IsSortedDescending() const {
    for (TListElement* x = first_; x != nullptr && x->next != nullptr; x = x->next)
        if (Cmp(x, x->next) < 0) return 0;
    return 1;
}
