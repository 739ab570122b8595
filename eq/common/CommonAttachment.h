// Attachments: reference-counted broadcasters that send a message to their listeners (all of
// them, or those with a given id) and collect the bits they answer. A broadcast may start
// another broadcast, and listeners may detach themselves or others while one runs.
#pragma once

#include <cstdint>

#include "eq/common/CommonUnknown.h"
#include "eq/common/TDoubleList.h"

// Keeps a list of listeners and passes messages to them, with flags for activity, broadcasting and
// disconnecting. CommonAttachment holds the list and the flags and can be used alone.
// CommonAttachmentWrapper instead holds a CAWrapper, an attachment that points back to the wrapper
// and overrides broadcasting, hooking and disconnecting. A wrapper class can so redefine these
// steps, and still reach the plain versions through BaseBroadcast and BaseDisconnect. The
// wrapper's other calls go straight to the nested attachment, which therefore has to exist before
// they are used.
struct ICommonAttachment;

// The listener side; no listener class exists in the library itself.
struct ICommonAttachmentListener : public virtual IUnknown {
    virtual void OnInvite(ICommonAttachment* attachment) = 0;
    virtual void OnDisconnect(ICommonAttachment* attachment) = 0;
    virtual int32_t Reserved1() { return 0; }
    virtual uint32_t OnBroadcast(ICommonAttachment* attachment, int32_t message, int32_t param) = 0;
    virtual int32_t Reserved2() { return 0; }
    virtual int32_t Reserved3() { return 0; }
    virtual int32_t Reserved4() { return 0; }
    virtual int32_t Reserved5() { return 0; }
    virtual int32_t Reserved6() { return 0; }
    virtual int32_t Reserved7() { return 0; }
    virtual int32_t GetListenerId() = 0;
};

struct ICommonAttachment : public virtual IUnknown {
    static constexpr IID kIID{0x3AA984D1, 0x5D26, 0x423F, {0xB1, 0x12, 0xDC, 0xA1, 0xBF, 0x9F, 0x87, 0xA8}};
    virtual uint32_t Broadcast(int32_t message, int32_t param, int32_t filter) = 0;
    virtual int32_t Hook(int32_t, int32_t, int32_t) = 0;
    virtual int32_t IsActive() = 0;
    virtual void SetActive() = 0;
    virtual void ClearActive() = 0;
    virtual int32_t IsBroadcastEnabled() = 0;
    virtual void EnableBroadcast() = 0;
    virtual void DisableBroadcast() = 0;
    virtual ICommonAttachmentListener* GetListener(int32_t index) = 0;
    virtual int32_t GetListenerCount() = 0;
    virtual int32_t GetId() = 0;
    virtual int32_t Attach(ICommonAttachmentListener* listener) = 0;
    virtual int32_t Detach(ICommonAttachmentListener* listener) = 0;
};

class CommonAttachment : public virtual ICommonAttachment, public virtual CommonUnknown {
public:
    CommonAttachment(int32_t reportAdded, int32_t id);
    CommonAttachment(const CommonAttachment& other);
    ~CommonAttachment() override;

    CommonResult QueryInterface(REFIID iid, void** out) override;

    uint32_t Broadcast(int32_t message, int32_t param, int32_t filter) override;
    // The plain attachment ignores the arguments and answers 0; CAWrapper overrides this.
    int32_t Hook(int32_t, int32_t, int32_t) override { return 0; }
    // The active flag is separate from the broadcast flag below: setting or clearing one leaves
    // the other as it was. Both start at 1.
    int32_t IsActive() override { return active_; }
    void SetActive() override { active_ = 1; }
    void ClearActive() override { active_ = 0; }
    int32_t IsBroadcastEnabled() override { return broadcastEnabled_; }
    void EnableBroadcast() override { broadcastEnabled_ = 1; }
    void DisableBroadcast() override { broadcastEnabled_ = 0; }
    ICommonAttachmentListener* GetListener(int32_t index) override;
    int32_t GetListenerCount() override { return listeners_.GetCount(); }
    int32_t GetId() override { return id_; }
    int32_t Attach(ICommonAttachmentListener* listener) override;
    int32_t Detach(ICommonAttachmentListener* listener) override;

    virtual void InviteListeners(const CommonAttachment* source);
    virtual void DisconnectOnce();
    virtual void Disconnect();

    // The disconnect flag, which starts at 1, is not part of ICommonAttachment, so code that holds
    // just the interface pointer cannot read or change it.
    int32_t GetDisconnectFlag() const { return disconnect_; }
    void SetDisconnectFlag() { disconnect_ = 1; }
    void ClearDisconnectFlag() { disconnect_ = 0; }
    void SetReportAdded() { reportAdded_ = 1; }
    void SetId(int32_t id) { id_ = id; }

protected:
    // The broadcast itself, for wrappers that redefine Broadcast and call back into it.
    uint32_t BroadcastToListeners(int32_t message, int32_t param, int32_t filter);
    // Not virtual, like BroadcastToListeners, so a call from a derived class runs this version
    // whatever that class overrides.
    void DisconnectListeners();

private:
    CommonOwnerListElement* EntryOf(ICommonAttachmentListener* listener) const;

    TDoubleList listeners_{true};
    int32_t active_ = 1;
    int32_t broadcastEnabled_ = 1;
    // This field and id_ have no initial value here, unlike the other flags, so each constructor
    // has to set both.
    int32_t reportAdded_;
    int32_t id_;
    int32_t disconnect_ = 1;
    int32_t busy_ = 0;
};

// A value-style owner of one attachment whose broadcasting and disconnecting a derived class
// may redefine.
class CommonAttachmentWrapper : public CommonInterfaceWrapper<ICommonAttachment> {
public:
    CommonAttachmentWrapper(int32_t flag, int32_t id);
    CommonAttachmentWrapper(const CommonAttachmentWrapper& other);
    ~CommonAttachmentWrapper() override;

    virtual uint32_t Broadcast(int32_t message, int32_t param, int32_t filter);
    virtual int32_t Hook(int32_t, int32_t, int32_t) { return 0; }
    virtual int32_t GetDisconnectFlag();
    virtual void SetDisconnectFlag();
    virtual void ClearDisconnectFlag();
    virtual int32_t IsBroadcastEnabled();
    virtual void EnableBroadcast();
    virtual void DisableBroadcast();
    virtual void DisconnectOnce();
    virtual void Disconnect();

    ICommonAttachmentListener* GetListener(int32_t index);
    int32_t GetListenerCount();
    int32_t GetId();
    void SetId(int32_t id);
    void SetReportAdded();
    CommonAttachment* GetAttachment();

    // Declared here and defined after the wrapper. The forwarding functions that use nested_ must
    // come after that definition, because they need the complete type.
    class CAWrapper;

private:
    // Kept with its full type because the disconnect flag, SetId and SetReportAdded are not in the
    // interface, and an ICommonAttachment pointer cannot be static_cast down from a virtual base.
    // The forwarding functions use it without a null test.
    CAWrapper* nested_ = nullptr;
};

class CommonAttachmentWrapper::CAWrapper : public CommonAttachment {
public:
    CAWrapper(CommonAttachmentWrapper* owner, int32_t flag, int32_t id);
    CAWrapper(CommonAttachmentWrapper* owner, const CAWrapper& other);
    uint32_t Broadcast(int32_t message, int32_t param, int32_t filter) override;
    int32_t Hook(int32_t a, int32_t b, int32_t c) override;
    void DisconnectOnce() override;
    void Disconnect() override;
    // The attachment is reference counted, so another holder may keep it after the wrapper has
    // gone. Clearing the plain back pointer keeps it from dangling; code that uses GetOwner has to
    // expect null.
    void Orphan() { owner_ = nullptr; }
    // The wrapper that owns this attachment (null once orphaned): what a listener told of a
    // broadcast can reach the sender through.
    CommonAttachmentWrapper* GetOwner() const { return owner_; }
    // The attachment's own broadcast and disconnect, for the wrapper's default versions.
    uint32_t BaseBroadcast(int32_t message, int32_t param, int32_t filter) {
        // Calling Broadcast here would dispatch to the override in this class and not to the plain
        // loop over the listeners.
        return BroadcastToListeners(message, param, filter);
    }
    void BaseDisconnect() { DisconnectListeners(); }

private:
    // Gives the wrapper access to owner_ and to the protected members that this class inherits.
    friend class CommonAttachmentWrapper;
    CommonAttachmentWrapper* owner_;
};

// A derived wrapper may override these virtual forwarders, but CAWrapper does not route the flag
// calls back to its owner. Code that calls the attachment directly therefore sees the attachment's
// own flags and not the override.
inline int32_t CommonAttachmentWrapper::GetDisconnectFlag() {
    return nested_->GetDisconnectFlag();
}
inline void CommonAttachmentWrapper::SetDisconnectFlag() {
    nested_->SetDisconnectFlag();
}
inline void CommonAttachmentWrapper::ClearDisconnectFlag() {
    nested_->ClearDisconnectFlag();
}
inline int32_t CommonAttachmentWrapper::IsBroadcastEnabled() {
    return nested_->IsBroadcastEnabled();
}
inline void CommonAttachmentWrapper::EnableBroadcast() {
    nested_->EnableBroadcast();
}
inline void CommonAttachmentWrapper::DisableBroadcast() {
    nested_->DisableBroadcast();
}
inline ICommonAttachmentListener* CommonAttachmentWrapper::GetListener(int32_t index) {
    return nested_->GetListener(index);
}
inline int32_t CommonAttachmentWrapper::GetListenerCount() {
    return nested_->GetListenerCount();
}
inline int32_t CommonAttachmentWrapper::GetId() {
    return nested_->GetId();
}
inline void CommonAttachmentWrapper::SetId(int32_t id) {
    nested_->SetId(id);
}
inline void CommonAttachmentWrapper::SetReportAdded() {
    nested_->SetReportAdded();
}
// Returns the plain pointer and adds no reference here; a caller that wants to keep it beyond the
// wrapper's life must take its own.
inline CommonAttachment* CommonAttachmentWrapper::GetAttachment() {
    return nested_;
}
