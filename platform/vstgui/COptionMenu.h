// Popup menus. CMenuPopup is the shown menu (the system menu's stand-in): items with command ids,
// separators, check or radio marks and submenus. COptionMenu is the control that builds such a
// popup from its entries and submenus, has a presenter show it, and reports the choice.
#pragma once

#include "platform/vstgui/CParamDisplay.h"

#include <memory>
#include <string>
#include <vector>

class CMenuPopup {
public:
    enum ItemFlags { kChecked = 1, kDisabled = 2, kRadio = 4, kTitle = 8 };
    struct Item {
        std::string text;
        long commandId = -1;
        unsigned flags = 0;
        bool separator = false;
        CMenuPopup* submenu = nullptr;  // owned by this popup
    };

    CMenuPopup() = default;
    CMenuPopup(const CMenuPopup&) = delete;
    CMenuPopup& operator=(const CMenuPopup&) = delete;
    ~CMenuPopup();

    void appendItem(const std::string& text, long commandId, unsigned flags = 0);
    void appendSeparator();
    // Takes ownership of the submenu.
    void appendSubmenu(const std::string& text, CMenuPopup* submenu, unsigned flags = 0);
    long getItemCount() const { return long(items.size()); }
    const Item* getItem(long position) const;
    Item* getItem(long position);
    // Sets or clears the check mark of the item with this command id (or this submenu).
    bool checkItem(long commandId, bool checked, bool radio = true);
    bool checkSubmenu(const CMenuPopup* submenu, bool checked, bool radio = true);
    const std::vector<Item>& getItems() const { return items; }

private:
    std::vector<Item> items;
};

class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
                CBitmap* bgWhenClick = nullptr, long style = 0);
    ~COptionMenu() override;

    // Appends (index -1) or inserts a text entry; "-" is a separator.
    virtual bool addEntry(const char* txt, long index = -1);
    // Appends a submenu entry; the menu takes one reference on the submenu.
    virtual bool addEntry(COptionMenu* subMenu, const char* txt);
    virtual long getCurrent(char* txt = nullptr, bool countSeparator = true) const;
    virtual bool setCurrent(long index, bool countSeparator = true);
    virtual bool getEntry(long index, char* txt) const;
    virtual bool setEntry(long index, const char* txt);
    virtual bool removeEntry(long index);
    virtual bool removeAllEntry();
    virtual long getNbEntries() const { return nbEntries; }
    virtual long getIndex(const char* txt) const;
    virtual bool checkEntry(long index, bool state);
    virtual bool checkEntryAlone(long index);
    virtual bool isCheckEntry(long index) const;
    // The submenu with this index among the submenus (not among the entries).
    virtual COptionMenu* getSubMenu(long idx) const;
    long getNbSubMenus() const { return long(subMenus.size()); }
    // The menu that holds the last chosen item, and that item's index in it.
    virtual COptionMenu* getLastItemMenu(long& idxInMenu) const;
    void setPrefixNumbers(long digits) { prefixNumbers = digits; }

    void setValue(float val) override;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    void takeFocus(CDrawContext* context = nullptr) override;
    void looseFocus(CDrawContext* context = nullptr) override;
    bool isTypeOf(const char* name) const override;

    // The popup protocol, in the order a showing runs it: build the popups (own entries get the
    // ids offset + index, then each submenu builds its own with the advanced offset; a submenu
    // that gives none is left out), show, free them, and find the menu a chosen id belongs to.
    virtual CMenuPopup* appendItems(long& offset);
    virtual void removeItems();
    virtual COptionMenu* getItemMenu(long idx, long& idxInMenu, long& offsetIdx);

    CMenuPopup* getMenuHandle() const { return menuHandle; }
    long getLastButton() const { return lastButton; }

protected:
    struct Entry {
        std::string text;
        bool checked = false;
        COptionMenu* submenu = nullptr;  // one reference held
    };
    std::vector<Entry> entries;
    std::vector<COptionMenu*> subMenus;
    // The popup of this menu while a showing runs. The shown tree owns it (a parent popup owns the
    // popups appended to it): removeItems only forgets it, never deletes it.
    CMenuPopup* menuHandle = nullptr;
    // Entries the menu accepts by index (setValue ignores indexes at or above it).
    long nbEntries = 0;
    long currentIndex = -1;
    long prefixNumbers = 0;
    long lastButton = 0;
    long lastResult = -1;
    COptionMenu* lastMenu = nullptr;
    CBitmap* bgWhenClick = nullptr;
    bool showingPopup = false;
};
