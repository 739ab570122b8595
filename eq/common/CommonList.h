// CommonList<T,ARG>: a doubly linked list that holds copies of values in nodes of its own,
// and its iterator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "eq/common/CommonUnknown.h"

class CommonListErrorHandler {
public:
    virtual void OnError(int32_t code) = 0;

protected:
    ~CommonListErrorHandler() = default;
};

class DefCommonListErrorHandler : public CommonListErrorHandler {
public:
    void OnError(int32_t) override {}
};

// Optional memory source for the nodes; reference-counted.
struct ICommonListAllocator : public virtual IUnknown {
    virtual void* Allocate(size_t bytes) = 0;
    virtual void Free(void* block) = 0;
};

template <class T, class ARG = const T&>
class CommonListIterator;

template <class T, class ARG = const T&>
class CommonList {
public:
    struct Node {
        T* cell;
        Node* next;
        Node* prev;
    };

    explicit CommonList(CommonListErrorHandler* handler = nullptr, ICommonListAllocator* allocator = nullptr)
        : handler_(handler != nullptr ? handler : &defaultHandler_), allocator_(allocator) {
        if (allocator_ != nullptr) allocator_->AddRef();
    }
    CommonList(const CommonList&) = delete;
    CommonList& operator=(const CommonList&) = delete;
    virtual ~CommonList() {
        RemoveAll();
        if (allocator_ != nullptr) allocator_->Release();
    }

    // Returns the new count, or 0 when the node cannot be made.
    int32_t Append(ARG value) {
        Node* node = static_cast<Node*>(Allocate(sizeof(Node)));
        // A cell holds one T, which may itself be a pointer.
        void* cell = node != nullptr ? Allocate(sizeof(T)) : nullptr;  // NOLINT(bugprone-sizeof-expression)
        if (cell == nullptr) {
            Free(node);
            handler_->OnError(1);
            return 0;
        }
        try {
            node->cell = new (cell) T(value);
        } catch (...) {
            Free(cell);
            Free(node);
            handler_->OnError(1);
            return 0;
        }
        node->next = nullptr;
        node->prev = tail_;
        if (tail_)
            tail_->next = node;
        else
            head_ = node;
        tail_ = node;
        return ++count_;
    }

    int32_t RemoveNode(Node* node) {
        if (node == nullptr) return count_;
        if (node->prev)
            node->prev->next = node->next;
        else
            head_ = node->next;
        if (node->next)
            node->next->prev = node->prev;
        else
            tail_ = node->prev;
        node->cell->~T();
        Free(node->cell);
        Free(node);
        cachedNode_ = nullptr;
        cachedIndex_ = -1;
        return --count_;
    }
    // Moves the iterator to the previous (backwards) or next node, then removes the node it
    // stood on; nothing when it stands on none.
    void RemoveAt(CommonListIterator<T, ARG>& at, bool backwards) { at.RemoveAt(backwards); }
    int32_t RemoveHead() { return RemoveNode(head_); }
    int32_t RemoveAll() {
        while (head_ != nullptr) RemoveNode(head_);
        return 0;
    }

    int32_t GetCount() const { return count_; }
    int32_t IsEmpty() const { return count_ == 0 ? 1 : 0; }
    // The count of a list that may be missing.
    static int32_t CountOf(const CommonList* list) { return list != nullptr ? list->count_ : 0; }

    Node* GetHead() const { return head_; }
    Node* GetTail() const { return tail_; }

    // The value at index (0-based), or null; walks from the cached position when it helps.
    T* GetAt(int32_t index) {
        if (index < 0 || index >= count_) return nullptr;
        Node* node = head_;
        int32_t i = 0;
        if (cachedNode_ != nullptr && cachedIndex_ <= index) {
            node = cachedNode_;
            i = cachedIndex_;
        }
        for (; i < index; ++i) node = node->next;
        cachedNode_ = node;
        cachedIndex_ = index;
        return node->cell;
    }

private:
    void* Allocate(size_t bytes) {
        return allocator_ != nullptr ? allocator_->Allocate(bytes) : ::operator new(bytes, std::nothrow);
    }
    void Free(void* block) {
        if (block == nullptr) return;
        if (allocator_ != nullptr)
            allocator_->Free(block);
        else
            ::operator delete(block);
    }

    DefCommonListErrorHandler defaultHandler_;
    CommonListErrorHandler* handler_;
    ICommonListAllocator* allocator_;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    Node* cachedNode_ = nullptr;
    int32_t cachedIndex_ = -1;
    int32_t count_ = 0;

    template <class, class>
    friend class CommonListIterator;
};

template <class T, class ARG>
class CommonListIterator {
public:
    using List = CommonList<T, ARG>;
    using Node = typename List::Node;

    explicit CommonListIterator(List& list) : list_(&list), current_(list.GetHead()) {}
    virtual ~CommonListIterator() = default;

    void Next() {
        if (current_) current_ = current_->next;
    }
    void Prev() {
        if (current_) current_ = current_->prev;
    }
    T* Get() const { return current_->cell; }
    T* GetOrNull() const { return current_ ? current_->cell : nullptr; }
    Node* SetCurrent(Node* node) {
        if (node != nullptr) current_ = node;
        return current_;
    }
    Node* GetCurrent() const { return current_; }

    // Moves to the previous (backwards) or next node, then removes the node it stood on.
    void RemoveAt(bool backwards) {
        Node* here = current_;
        if (here == nullptr) return;
        current_ = backwards ? here->prev : here->next;
        list_->RemoveNode(here);
    }

private:
    List* list_;
    Node* current_;
};
