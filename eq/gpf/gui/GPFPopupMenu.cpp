/*
 * Holds a popup menu as a tree of items and turns it into a kit menu each time it is shown. Popup
 * first lets the listeners update their items, then Track builds the kit menu, shows it and
 * returns the chosen command id, and finally the item with that id is looked up and its listener
 * runs. Parents own their children, and a button item owns its listener. The items of a tree share
 * one id maker, on which each item that has had children holds a reference.
 */
#include "eq/gpf/gui/GPFPopupMenu.h"

#include "eq/common/CommonResult.h"
#include "platform/os/utf8_text.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/COptionMenu.h"

#include <atomic>
#include <new>

namespace GenericPluginFramework {

namespace {
// Shared by all button menus in the process. Ids are raised before use, so the first is 1 and 0
// stays free to mean failure or nothing chosen.
std::atomic<long> commandCounter{0};
}  // namespace

long GPFPopupMenuItem::ID_Maker::Release() {
    // The count is copied to a local because the member no longer exists after delete this.
    const long left = --refCount;
    if (left <= 0) delete this;
    return left;
}

GPFPopupMenuItem::GPFPopupMenuItem(const char* t, long f, long id) : menuId(id), flags(f) {
    SetText(t);
}

GPFPopupMenuItem::~GPFPopupMenuItem() {
    RemoveAll();
    delete menuHandle;
}

GPFPopupMenuItem* GPFPopupMenuItem::CreateItem(const char* t, long f, long id) {
    return new (std::nothrow) GPFPopupMenuItem(t, f, id);
}

void GPFPopupMenuItem::SetText(const char* t) {
    // Items show file names too: a UTF-8 text is cut between characters.
    text = platform::os::KeptText(t ? t : "", kMaxText);
}

void* GPFPopupMenuItem::GetOwnerWindow() const {
    return ownerFrame ? ownerFrame->getSystemWindow() : nullptr;
}

GPFPopupMenuItem* GPFPopupMenuItem::AddItem(const char* t, long command, long f) {
    if (!idMaker) idMaker = new (std::nothrow) ID_Maker();
    if (!idMaker) return nullptr;
    GPFPopupMenuItem* child = CreateItem(t, 0, 0);
    if (!child) return nullptr;
    children.push_back(child);
    // Only the first child makes an item take a reference and a menu id of its own. holdsIdMaker
    // records this, so RemoveAll gives back exactly that one reference.
    if (children.size() == 1 && !holdsIdMaker) {
        idMaker->AddRef();
        holdsIdMaker = true;
        menuId = idMaker->NextId();
    }
    // Command 0 could not be told apart from no choice in Track's result, so such an item is
    // disabled.
    child->flags = f | (command == 0 ? long(kDisabled) : 0);
    child->idMaker = idMaker;
    child->commandId = command;
    // A child's menu id is its parent's until it gets children of its own.
    child->menuId = menuId;
    return child;
}

GPFPopupMenuItem* GPFPopupMenuItem::GetItem(long position) const {
    return (position >= 0 && position < long(children.size())) ? children[size_t(position)] : nullptr;
}

// Searches depth first, testing a child before its descendants, and the first match wins. The item
// on which the search starts is not tested itself.
GPFPopupMenuItem* GPFPopupMenuItem::FindItem(long command) const {
    for (GPFPopupMenuItem* child : children) {
        if (child->commandId == command) return child;
        if (GPFPopupMenuItem* found = child->FindItem(command)) return found;
    }
    return nullptr;
}

long GPFPopupMenuItem::SetFlag(long mask, bool on) {
    if (on)
        SetFlags(mask);
    else
        ClearFlags(mask);
    return TestFlags(mask) ? mask : 0;
}

// The mask is handled as one unit: its bits are all cleared or all set, not flipped one by one.
long GPFPopupMenuItem::ToggleFlags(long mask) {
    if (TestFlags(mask)) {
        ClearFlags(mask);
        return 0;
    }
    SetFlags(mask);
    return mask;
}

CMenuPopup* GPFPopupMenuItem::BuildMenu() {
    // Built whenever there are children: a menu id that wrapped to 0 after many menus must not
    // make a menu vanish.
    if (children.empty()) return nullptr;
    auto* popup = new CMenuPopup();
    for (GPFPopupMenuItem* child : children) {
        unsigned kitFlags = 0;
        if (child->flags & kChecked) kitFlags |= CMenuPopup::kChecked;
        if (child->flags & kDisabled) kitFlags |= CMenuPopup::kDisabled;
        // Children are checked first, so an item with children becomes a submenu even if its text
        // is "-", and its own command id is not used. A submenu that is still empty appears as a
        // plain item with its id.
        if (!child->children.empty()) {
            if (CMenuPopup* sub = child->BuildMenu()) popup->appendSubmenu(child->text, sub, kitFlags);
        } else if (child->text == "-") {
            popup->appendSeparator();
        } else {
            popup->appendItem(child->text, child->commandId, kitFlags);
        }
    }
    return popup;
}

void GPFPopupMenuItem::ClearHandles() {
    menuHandle = nullptr;
    for (GPFPopupMenuItem* child : children) child->ClearHandles();
}

// Mode 2 shows the menu at the mouse and ignores x and y; other modes use them. The result is 0
// when there is no frame, presenter or child, or when nothing was chosen.
long GPFPopupMenuItem::Track(long x, long y, long mode) {
    if (!ownerFrame || !ownerFrame->getPlatform()) return 0;
    IMenuPresenter* presenter = ownerFrame->getPlatform()->getMenuPresenter();
    if (!presenter) return 0;
    std::unique_ptr<CMenuPopup> popup(BuildMenu());
    if (!popup) return 0;
    menuHandle = popup.get();
    CPoint where(x, y);
    if (mode == 2) where = ownerFrame->getPlatformMouseLocation();
    const long chosen = presenter->track(*popup, where, *ownerFrame);
    // popup owns the kit menu and frees it on return, while the item's destructor deletes
    // menuHandle. The handle must therefore be cleared here, or the same menu would be deleted
    // twice.
    ClearHandles();
    return chosen > 0 ? chosen : 0;
}

void GPFPopupMenuItem::DeleteChildren() {
    std::vector<GPFPopupMenuItem*> old;
    old.swap(children);
    for (GPFPopupMenuItem* child : old) delete child;
}

void GPFPopupMenuItem::RemoveAll() {
    // Children go first because they borrow the id maker and may release references of their own;
    // the maker has to outlive them.
    DeleteChildren();
    if (holdsIdMaker && idMaker) idMaker->Release();
    holdsIdMaker = false;
    // Items of a tree only borrow the maker; the next AddItem makes a fresh one.
    idMaker = nullptr;
}

// ---------------------------------------------------------------------------------------------

GPFPopupButtonItem::~GPFPopupButtonItem() {
    delete listener;
    listener = nullptr;
}

// Makes every child added through AddItem a button item, which the static casts in AddChild,
// UpdateItems and Popup rely on.
GPFPopupMenuItem* GPFPopupButtonItem::CreateItem(const char* t, long f, long id) {
    return new (std::nothrow) GPFPopupButtonItem(t, f, id);
}

long GPFPopupButtonItem::LastCommandId() {
    return commandCounter.load();
}

// Takes ownership even when it refuses: a second listener is deleted and the first stays in place.
long GPFPopupButtonItem::SetListener(GPFPopupItemListener* l) {
    if (!l) return CommonCode::OutOfMemory;
    if (listener) {
        delete l;
        return CommonCode::Fail;
    }
    listener = l;
    l->SetItem(this);
    return 0;
}

// The listener belongs to this call from the start and is deleted if no item can be made, so the
// caller must not free it after a 0. The id is used up even then, and made is written only on
// success.
long GPFPopupButtonItem::AddChild(const char* t, GPFPopupItemListener* l, GPFPopupButtonItem** made) {
    const long id = ++commandCounter;
    auto* child = static_cast<GPFPopupButtonItem*>(AddItem(t, id, 0));
    if (!child) {
        delete l;
        return 0;
    }
    if (l && child->SetListener(l) < 0) return 0;
    if (made) *made = child;
    return id;
}

long GPFPopupButtonItem::AddListenerItem(const char* t, GPFPopupItemListener* l) {
    if (!l) return 0;
    return AddChild(t, l);
}

long GPFPopupButtonItem::AddSeparatorItem() {
    return AddChild("-", nullptr);
}

long GPFPopupButtonItem::AddSubMenu(const char* t, GPFPopupButtonItem** item) {
    GPFPopupButtonItem* made = nullptr;
    const long id = AddChild(t, nullptr, &made);
    if (item) *item = made;
    return id;
}

// Asks the children before the item's own listener. The first nonzero result ends the walk, so
// later items are not asked. OnSelect must not add or remove items in a list being walked here.
long GPFPopupButtonItem::UpdateItems(GPFControl* control, CDrawContext* context) {
    for (GPFPopupMenuItem* child : children) {
        const long result = static_cast<GPFPopupButtonItem*>(child)->UpdateItems(control, context);
        if (result != 0) return result;
    }
    return listener ? listener->OnSelect(control, context) : 0;
}

long GPFPopupButtonItem::Command(GPFControl* control, CDrawContext* context) {
    return listener ? listener->OnCommand(control, context) : 0;
}

long GPFPopupButtonItem::Popup(CDrawContext* context, const CPoint& where, GPFControl* control) {
    // Has to come before Track, which reads texts and flags when it builds the menu, so that
    // changes made by listeners show up this time.
    UpdateItems(control, context);
    CPoint at(where);
    // Without an owner of its own the menu shows in the frame of the control that asked, for
    // this showing only (frames come and go with the editor window).
    const bool borrowed = !ownerFrame && context;
    // where is relative to the context's offset, so the offset is added to get frame coordinates.
    // Without a context the point is used as given.
    if (context) at += context->getOffset();
    if (borrowed) ownerFrame = context->getFrame();
    const long chosen = Track(at.h, at.v, 1);
    if (borrowed) ownerFrame = nullptr;
    if (chosen == 0) return 0;
    // Runs after a borrowed frame has been given back, so the command does not find it still set
    // on this menu. The chosen id is returned whether or not an item was found for it.
    if (auto* item = static_cast<GPFPopupButtonItem*>(FindItem(chosen))) item->Command(control, context);
    return chosen;
}

}  // namespace GenericPluginFramework
