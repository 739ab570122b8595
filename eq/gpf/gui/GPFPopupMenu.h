// The framework's popup menus: trees of items that become a kit popup (CMenuPopup) only while
// they are shown, through the presenter of the frame that owns the menu, so the same menu shows
// in a host's window and in headless tests. GPFPopupButtonItem gives every item a listener that
// may update the item before it is shown (check mark, text) and carries out its command.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CDrawContext;
class CFrame;
class CMenuPopup;
struct CPoint;

namespace GenericPluginFramework {

class GPFControl;
class GPFPopupMenuItem;

// Listener of one menu item. Both calls answer 0 for success and 1 for failure.
class GPFPopupItemListener {
public:
    GPFPopupItemListener(long value = 0, long extra = 0) : value(value), extra(extra) {}
    virtual ~GPFPopupItemListener() = default;
    virtual long OnSelect(GPFControl* control, CDrawContext* context) { return 0; }
    virtual long OnCommand(GPFControl* control, CDrawContext* context) { return 0; }

    long GetValue() const { return value; }
    long GetExtra() const { return extra; }
    GPFPopupMenuItem* GetItem() const { return item; }
    void SetItem(GPFPopupMenuItem* i) { item = i; }

protected:
    long value;
    long extra;
    GPFPopupMenuItem* item = nullptr;
};

class GPFPopupMenuItem {
public:
    enum Flags { kChecked = 1, kDisabled = 2 };
    static constexpr size_t kMaxText = 255;

    // Hands out the menu ids of one tree; shared and reference counted by the items that have
    // children.
    class ID_Maker {
    public:
        long AddRef() { return ++refCount; }
        long Release();
        long NextId() { return nextId++; }

    private:
        long refCount = 0;
        long nextId = 30000;
    };

    GPFPopupMenuItem(const char* text, long flags, long menuId);
    virtual ~GPFPopupMenuItem();
    GPFPopupMenuItem(const GPFPopupMenuItem&) = delete;
    GPFPopupMenuItem& operator=(const GPFPopupMenuItem&) = delete;

    // Factory for children; GPFPopupButtonItem makes button items.
    virtual GPFPopupMenuItem* CreateItem(const char* text, long flags, long menuId);

    // Appends a child; command id 0 makes it disabled. Returns the child or null.
    GPFPopupMenuItem* AddItem(const char* text, long commandId, long flags);
    GPFPopupMenuItem* AddSeparator() { return AddItem("-", 0, 0); }
    GPFPopupMenuItem* GetItem(long position) const;
    long GetItemCount() const { return long(children.size()); }
    // Depth-first through every descendant; null when no item has the id.
    GPFPopupMenuItem* FindItem(long commandId) const;

    void SetFlags(long mask) { flags |= mask; }
    void ClearFlags(long mask) { flags &= ~mask; }
    bool TestFlags(long mask) const { return (flags & mask) != 0; }
    long SetFlag(long mask, bool on);
    long ToggleFlags(long mask);
    long GetFlags() const { return flags; }

    const char* GetText() const { return text.c_str(); }
    void SetText(const char* text);
    long GetCommandId() const { return commandId; }
    void SetCommandId(long id) { commandId = id; }
    GPFPopupItemListener* GetListener() const { return listener; }
    void SetListenerPointer(GPFPopupItemListener* l) { listener = l; }
    long GetMenuId() const { return menuId; }
    void SetMenuId(long id) { menuId = id; }
    CMenuPopup* GetMenuHandle() const { return menuHandle; }
    void SetIdMaker(ID_Maker* maker) { idMaker = maker; }
    // The frame whose presenter shows the menu (only the root's counts); its system window is
    // the menu's owner window.
    void SetOwnerFrame(CFrame* frame) { ownerFrame = frame; }
    CFrame* GetOwnerFrame() const { return ownerFrame; }
    void* GetOwnerWindow() const;

    // Builds the kit popup of this item's children (null without children). The caller owns it.
    CMenuPopup* BuildMenu();
    // Shows the menu modally at x, y (mode 2: at the pointer) in the owner frame's coordinates;
    // returns the chosen command id, 0 when nothing was chosen or nothing could be shown.
    long Track(long x, long y, long mode);

    void DeleteChildren();
    void RemoveAll();

protected:
    std::vector<GPFPopupMenuItem*> children;
    ID_Maker* idMaker = nullptr;
    bool holdsIdMaker = false;
    GPFPopupItemListener* listener = nullptr;
    CMenuPopup* menuHandle = nullptr;
    long menuId = 0;
    std::string text;
    long flags = 0;
    long commandId = 0;
    CFrame* ownerFrame = nullptr;

private:
    void ClearHandles();
};

// An item with an owned listener and the ready-made builders of parameter menus. Each "Add"
// takes the next process-wide command id and returns it, 0 on failure.
class GPFPopupButtonItem : public GPFPopupMenuItem {
public:
    GPFPopupButtonItem(const char* text = "", long flags = 0, long menuId = 0)
        : GPFPopupMenuItem(text, flags, menuId) {}
    ~GPFPopupButtonItem() override;

    GPFPopupMenuItem* CreateItem(const char* text, long flags, long menuId) override;
    virtual long AddListenerItem(const char* text, GPFPopupItemListener* listener);
    virtual long AddSeparatorItem();
    virtual long AddSubMenu(const char* text, GPFPopupButtonItem** item);
    virtual long AddCommandItem(const char* text, long commandValue);
    virtual long AddEditItem(const char* text, long parameterIndex);
    virtual long AddResetItem(const char* text, long parameterIndex);
    virtual long AddResetAllItem(const char* text, long count, const long* indices);
    virtual long AddOnOffItems(const char* text, long parameterIndex);
    virtual long AddRangeItems(const char* text, long parameterIndex, long count, const float* values);
    virtual long AddParameterMenu(const char* text, long parameterIndex, long count, const float* values);
    virtual long AddMultiItems(const char* text, long parameterIndex, long count, const char* const* texts);
    // Lets every listener of the tree update its item; stops at the first failing child.
    virtual long UpdateItems(GPFControl* control, CDrawContext* context);
    virtual long Command(GPFControl* control, CDrawContext* context);
    // Updates the items, shows the menu at where (plus the context's offset) in the frame of the
    // context (unless the root has an owner frame) and runs the chosen item's command.
    virtual long Popup(CDrawContext* context, const CPoint& where, GPFControl* control);

    // Takes ownership of the listener: CommonCode::OutOfMemory for a null listener, CommonCode::Fail when the
    // item already has one (the listener is then deleted).
    long SetListener(GPFPopupItemListener* listener);

    // The last command id handed out in this process.
    static long LastCommandId();

private:
    // A child with the next command id and, when given, its listener; its id or 0.
    long AddChild(const char* text, GPFPopupItemListener* listener, GPFPopupButtonItem** made = nullptr);
};

}  // namespace GenericPluginFramework
