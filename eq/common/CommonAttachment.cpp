/*
 * Keeps a list of listeners, passes messages to them and tells them once when the attachment
 * disconnects. A broadcast walks the list while listeners may detach, so a detach during the walk
 * only blanks its entry and the outermost broadcast removes the blanks at its end. The wrapper
 * owns a nested attachment that sends its calls to the wrapper first; the wrapper's own methods
 * then go to the nested object's Base calls, which keeps the two from calling each other in a
 * circle. Once orphaned, the nested attachment works alone.
 */
#include "eq/common/CommonAttachment.h"

#include <new>

CommonAttachment::CommonAttachment(int32_t reportAdded, int32_t id)
    : reportAdded_(reportAdded != 0 ? 1 : 0), id_(id) {}

// Takes over the flags but not the listeners or the id, which becomes 0. The source's listeners
// learn of a copy only through InviteListeners.
CommonAttachment::CommonAttachment(const CommonAttachment& other)
    : CommonUnknown(),
      active_(other.active_),
      broadcastEnabled_(other.broadcastEnabled_),
      reportAdded_(other.reportAdded_),
      id_(0) {}

CommonAttachment::~CommonAttachment() {
    // Listeners are told before their entries go, and not again if that was done earlier. During
    // destruction the inner Disconnect call resolves to this class, never to a derived one.
    CommonAttachment::DisconnectOnce();
    listeners_.DeleteAll();
}

CommonResult CommonAttachment::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    if (Answer<ICommonAttachment>(iid, out, this)) return CommonCode::Success;
    return CommonUnknown::QueryInterface(iid, out);
}

CommonOwnerListElement* CommonAttachment::EntryOf(ICommonAttachmentListener* listener) const {
    // Callers pass a non-null listener, so blanked entries never match: one that detached during a
    // broadcast can attach again and gets a new entry.
    for (TListElement* x = listeners_.GetFirst(); x != nullptr; x = x->next) {
        auto* entry = static_cast<CommonOwnerListElement*>(x);
        if (entry->GetItem() == listener) return entry;
    }
    return nullptr;
}

ICommonAttachmentListener* CommonAttachment::GetListener(int32_t index) {
    auto* entry = static_cast<CommonOwnerListElement*>(listeners_.At(index));
    if (entry == nullptr || entry->GetItem() == nullptr) return nullptr;
    auto* listener = static_cast<ICommonAttachmentListener*>(entry->GetItem());
    // The caller receives a reference of its own and must release it. A null result can also mean
    // a blanked entry, not just a missing one.
    listener->AddRef();
    return listener;
}

int32_t CommonAttachment::Attach(ICommonAttachmentListener* listener) {
    bool added = false;
    if (listener != nullptr && EntryOf(listener) == nullptr) {
        // Without memory for the entry the listener is simply not added: nothing may throw here.
        if (auto* entry = new (std::nothrow) CommonOwnerListElement(listener)) {
            listeners_.AddLast(entry);
            added = true;
        }
    }
    // Null and duplicate listeners add nothing. Attaching a third listener twice returns 1 then 0
    // in this mode, otherwise 3 both times; that count includes blanked entries not yet removed.
    if (reportAdded_) return added ? 1 : 0;
    return listeners_.GetCount();
}

int32_t CommonAttachment::Detach(ICommonAttachmentListener* listener) {
    CommonOwnerListElement* entry = listener != nullptr ? EntryOf(listener) : nullptr;
    if (entry == nullptr) return 0;
    // A walk further up the stack may hold a pointer to this entry or have it as its next one, so
    // it must stay in the list.
    if (busy_) {
        entry->ClearItem();  // removed when the outermost broadcast ends
    } else {
        listeners_.Remove(entry);
    }
    return 0;
}

uint32_t CommonAttachment::Broadcast(int32_t message, int32_t param, int32_t filter) {
    return BroadcastToListeners(message, param, filter);
}

uint32_t CommonAttachment::BroadcastToListeners(int32_t message, int32_t param, int32_t filter) {
    // Keeps the attachment alive should a listener drop the last reference meanwhile.
    AddRef();
    // Saved so that broadcasts can nest: an inner one finds 1 and restores 1, and only the
    // outermost gets back to 0 and removes blanked entries.
    const int32_t wasBusy = busy_;
    busy_ = 1;
    uint32_t result = 0;
    if (listeners_.GetCount() > 0 && broadcastEnabled_) {
        for (TListElement* x = listeners_.GetFirst(); x != nullptr;) {
            TListElement* next = x->next;
            auto* listener =
                static_cast<ICommonAttachmentListener*>(static_cast<CommonOwnerListElement*>(x)->GetItem());
            // Filter 0 reaches every listener, another value only those with that id. Answers are
            // combined bitwise: 1 and 4 give 5.
            if (listener != nullptr && (filter == 0 || listener->GetListenerId() == filter))
                result |= listener->OnBroadcast(this, message, param);
            x = next;
        }
    }
    busy_ = wasBusy;
    if (!busy_) {
        for (TListElement* x = listeners_.GetFirst(); x != nullptr;) {
            TListElement* next = x->next;
            if (static_cast<CommonOwnerListElement*>(x)->GetItem() == nullptr) listeners_.Remove(x);
            x = next;
        }
    }
    // May destroy this object, so nothing after it touches a member; result is a local.
    Release();
    return result;
}

void CommonAttachment::InviteListeners(const CommonAttachment* source) {
    if (source == nullptr) return;
    for (TListElement* x = source->listeners_.GetFirst(); x != nullptr; x = x->next) {
        auto* listener =
            static_cast<ICommonAttachmentListener*>(static_cast<CommonOwnerListElement*>(x)->GetItem());
        // Nothing is attached here: each listener is handed the new attachment and decides for
        // itself.
        if (listener != nullptr) listener->OnInvite(this);
    }
}

void CommonAttachment::DisconnectOnce() {
    if (!disconnect_) return;
    // Cleared before the call, so a listener that comes back here from OnDisconnect does not start
    // a second round.
    disconnect_ = 0;
    Disconnect();
}

void CommonAttachment::Disconnect() {
    DisconnectListeners();
}

void CommonAttachment::DisconnectListeners() {
    active_ = 0;
    for (TListElement* x = listeners_.GetLast(); x != nullptr;) {
        // Read before the call because a listener may detach itself in OnDisconnect, which outside
        // a broadcast removes x at once.
        TListElement* prev = x->prev;
        auto* listener =
            static_cast<ICommonAttachmentListener*>(static_cast<CommonOwnerListElement*>(x)->GetItem());
        if (listener != nullptr) listener->OnDisconnect(this);
        x = prev;
    }
}

// ---- wrapper ------------------------------------------------------------------------------

CommonAttachmentWrapper::CAWrapper::CAWrapper(CommonAttachmentWrapper* owner, int32_t flag, int32_t id)
    : CommonAttachment(flag, id), owner_(owner) {
    // A null owner is refused here, so the null tests below concern a wrapper that has let go
    // later.
    if (owner == nullptr) CommonThrow(CommonCode::OutOfMemory);
}

CommonAttachmentWrapper::CAWrapper::CAWrapper(CommonAttachmentWrapper* owner, const CAWrapper& other)
    : CommonUnknown(), CommonAttachment(other), owner_(owner) {
    if (owner == nullptr) CommonThrow(CommonCode::OutOfMemory);
}

uint32_t CommonAttachmentWrapper::CAWrapper::Broadcast(int32_t message, int32_t param, int32_t filter) {
    // Without an owner the message goes straight to the listeners.
    return owner_ != nullptr ? owner_->Broadcast(message, param, filter)
                             : BroadcastToListeners(message, param, filter);
}

int32_t CommonAttachmentWrapper::CAWrapper::Hook(int32_t a, int32_t b, int32_t c) {
    return owner_ != nullptr ? owner_->Hook(a, b, c) : 0;
}

void CommonAttachmentWrapper::CAWrapper::DisconnectOnce() {
    if (owner_ != nullptr)
        owner_->DisconnectOnce();
    else
        CommonAttachment::DisconnectOnce();
}

void CommonAttachmentWrapper::CAWrapper::Disconnect() {
    if (owner_ != nullptr)
        owner_->Disconnect();
    else
        DisconnectListeners();
}

CommonAttachmentWrapper::CommonAttachmentWrapper(int32_t flag, int32_t id) {
    nested_ = new (std::nothrow) CAWrapper(this, flag, id);
    if (nested_ == nullptr) CommonThrow(CommonCode::OutOfMemory);
    // The wrapper's own reference, given back at the end of its destructor.
    nested_->AddRef();
    CommonInterfaceWrapper::Attach(static_cast<ICommonAttachment*>(nested_));
}

CommonAttachmentWrapper::CommonAttachmentWrapper(const CommonAttachmentWrapper& other)
    : CommonInterfaceWrapper() {
    nested_ = new (std::nothrow) CAWrapper(this, *other.nested_);
    if (nested_ == nullptr) CommonThrow(CommonCode::OutOfMemory);
    nested_->AddRef();
    CommonInterfaceWrapper::Attach(static_cast<ICommonAttachment*>(nested_));
    // Comes last because a listener may use the new attachment from within OnInvite, so it must be
    // complete by then.
    nested_->InviteListeners(other.nested_);
}

CommonAttachmentWrapper::~CommonAttachmentWrapper() {
    // The attachment may outlive the wrapper in a listener's hands: it stops calling back here.
    nested_->Orphan();
    Reset();
    // If listeners still hold references the attachment lives on; nested_ is needed until this
    // point.
    nested_->Release();
}

uint32_t CommonAttachmentWrapper::Broadcast(int32_t message, int32_t param, int32_t filter) {
    // Calling nested_->Broadcast instead would return here without end.
    return nested_->BaseBroadcast(message, param, filter);
}

void CommonAttachmentWrapper::DisconnectOnce() {
    if (!nested_->GetDisconnectFlag()) return;
    // The flag lives in the nested object, so a disconnect started from either side runs once.
    nested_->ClearDisconnectFlag();
    Disconnect();
}

void CommonAttachmentWrapper::Disconnect() {
    nested_->BaseDisconnect();
}
