/*
 * Keeps the entries of a menu, builds a popup tree from them and its nested menus, and maps the
 * number the user chose back to a menu and an entry. takeFocus runs the whole exchange:
 * appendItems numbers the entries, the presenter shows them, and getItemMenu decodes the answer.
 * Those two must number alike, so the entries have to stay unchanged in between. Popups own their
 * submenus outright, while option menus share theirs by reference count.
 */
#include "platform/vstgui/COptionMenu.h"

#include "platform/vstgui/CFrame.h"

#include <cstdio>
#include <cstring>

namespace {
// A separator is an ordinary entry whose whole text is a dash, so it takes up an index like the
// others.
bool isSeparator(const std::string& text) {
    return text == "-";
}
}  // namespace

CMenuPopup::~CMenuPopup() {
    // Deleting a submenu runs this destructor again, which frees the whole tree. A submenu may
    // therefore hang under one parent only.
    for (Item& item : items) delete item.submenu;
}

void CMenuPopup::appendItem(const std::string& text, long commandId, unsigned flags) {
    items.push_back({text, commandId, flags, false, nullptr});
}

void CMenuPopup::appendSeparator() {
    // The separator flag, not the -1, is what makes checkItem pass over this item.
    items.push_back({"", -1, 0, true, nullptr});
}

void CMenuPopup::appendSubmenu(const std::string& text, CMenuPopup* submenu, unsigned flags) {
    items.push_back({text, -1, flags, false, submenu});
}

const CMenuPopup::Item* CMenuPopup::getItem(long position) const {
    return (position >= 0 && position < long(items.size())) ? &items[size_t(position)] : nullptr;
}

CMenuPopup::Item* CMenuPopup::getItem(long position) {
    return (position >= 0 && position < long(items.size())) ? &items[size_t(position)] : nullptr;
}

bool CMenuPopup::checkItem(long commandId, bool checked, bool radio) {
    for (Item& item : items) {
        // Searches this level only; items inside submenus need a call on their own popup.
        if (!item.separator && !item.submenu && item.commandId == commandId) {
            item.flags = checked ? (item.flags | kChecked | (radio ? kRadio : 0))
                                 : (item.flags & ~(kChecked | kRadio));
            return true;
        }
    }
    return false;
}

bool CMenuPopup::checkSubmenu(const CMenuPopup* submenu, bool checked, bool radio) {
    for (Item& item : items) {
        // Submenus are matched by address. Testing item.submenu first keeps a null argument from
        // matching plain items.
        if (item.submenu && item.submenu == submenu) {
            item.flags = checked ? (item.flags | kChecked | (radio ? kRadio : 0))
                                 : (item.flags & ~(kChecked | kRadio));
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

COptionMenu::COptionMenu(const CRect& r, CControlListener* l, long t, CBitmap* background, CBitmap* clicked,
                         long s)
    : CParamDisplay(r, background, s), bgWhenClick(clicked) {
    listener = l;
    tag = t;
    if (bgWhenClick) bgWhenClick->remember();
}

COptionMenu::~COptionMenu() {
    menuHandle = nullptr;
    // Gives back the references held on nested menus.
    removeAllEntry();
    if (bgWhenClick) bgWhenClick->forget();
}

bool COptionMenu::addEntry(const char* txt, long index) {
    if (!txt) return false;
    Entry entry{txt, false, nullptr};
    // A negative index, or one at or past the end, appends; others insert before the entry now at
    // that place.
    if (index < 0 || index >= long(entries.size()))
        entries.push_back(entry);
    else
        entries.insert(entries.begin() + index, entry);
    nbEntries = long(entries.size());
    return true;
}

bool COptionMenu::addEntry(COptionMenu* subMenu, const char* txt) {
    if (!subMenu || !txt) return false;
    // One reference covers both lists that hold the pointer, and the removing methods forget it
    // once per entry.
    subMenu->remember();
    entries.push_back({txt, false, subMenu});
    subMenus.push_back(subMenu);
    nbEntries = long(entries.size());
    return true;
}

long COptionMenu::getCurrent(char* txt, bool countSeparator) const {
    if (currentIndex < 0 || currentIndex >= long(entries.size())) return -1;
    // The text is cut to 255 characters, so txt must have room for 256 with the terminator.
    if (txt) std::strcpy(txt, entries[size_t(currentIndex)].text.substr(0, 255).c_str());
    if (countSeparator) return currentIndex;
    // Counts the entries before the current one that are not separators: with "A", "-", "B" and
    // currentIndex 2 the result is 1. setCurrent(1, false) leads back to 2.
    long result = 0;
    for (long i = 0; i < currentIndex; ++i)
        if (!isSeparator(entries[size_t(i)].text)) ++result;
    return result;
}

bool COptionMenu::setCurrent(long index, bool countSeparator) {
    long target = index;
    if (!countSeparator) {
        // Stays -1 when index is past the last real entry, and the range check below then refuses
        // it.
        target = -1;
        long seen = 0;
        for (long i = 0; i < long(entries.size()); ++i) {
            if (isSeparator(entries[size_t(i)].text)) continue;
            if (seen++ == index) {
                target = i;
                break;
            }
        }
    }
    if (target < 0 || target >= nbEntries) return false;
    currentIndex = target;
    // The value follows the index directly; the listener is not told from here.
    value = float(target);
    setDirty();
    return true;
}

bool COptionMenu::getEntry(long index, char* txt) const {
    if (!txt || index < 0 || index >= long(entries.size())) return false;
    std::strcpy(txt, entries[size_t(index)].text.substr(0, 255).c_str());
    return true;
}

bool COptionMenu::setEntry(long index, const char* txt) {
    if (!txt || index < 0 || index >= long(entries.size())) return false;
    entries[size_t(index)].text = txt;
    setDirty();
    return true;
}

bool COptionMenu::removeEntry(long index) {
    if (index < 0 || index >= long(entries.size())) return false;
    // Copied because the erase destroys the element, while its submenu is still needed afterwards.
    Entry entry = entries[size_t(index)];
    entries.erase(entries.begin() + index);
    if (entry.submenu) {
        std::erase(subMenus, entry.submenu);
        entry.submenu->forget();
    }
    nbEntries = long(entries.size());
    // Removing the last of three entries while it is current moves the index from 2 to 1. An
    // emptied list gives -1, which draw shows as no text.
    if (currentIndex >= nbEntries) currentIndex = nbEntries - 1;
    return true;
}

bool COptionMenu::removeAllEntry() {
    std::vector<Entry> old;
    // The list is emptied before any submenu is forgotten, so code that runs during a release
    // finds no entry pointing to a menu being freed.
    old.swap(entries);
    subMenus.clear();
    for (Entry& entry : old)
        if (entry.submenu) entry.submenu->forget();
    nbEntries = 0;
    currentIndex = -1;
    // It may point to one of the nested menus just released.
    lastMenu = nullptr;
    return true;
}

long COptionMenu::getIndex(const char* txt) const {
    if (!txt) return -1;
    for (long i = 0; i < long(entries.size()); ++i)
        if (entries[size_t(i)].text == txt) return i;
    return -1;
}

bool COptionMenu::checkEntry(long index, bool state) {
    if (index < 0 || index >= long(entries.size())) return false;
    entries[size_t(index)].checked = state;
    return true;
}

bool COptionMenu::checkEntryAlone(long index) {
    if (index < 0 || index >= long(entries.size())) return false;
    for (long i = 0; i < long(entries.size()); ++i) entries[size_t(i)].checked = (i == index);
    return true;
}

bool COptionMenu::isCheckEntry(long index) const {
    return index >= 0 && index < long(entries.size()) && entries[size_t(index)].checked;
}

COptionMenu* COptionMenu::getSubMenu(long idx) const {
    return (idx >= 0 && idx < long(subMenus.size())) ? subMenus[size_t(idx)] : nullptr;
}

COptionMenu* COptionMenu::getLastItemMenu(long& idxInMenu) const {
    idxInMenu = lastMenu ? lastMenu->lastResult : -1;
    return lastMenu;
}

void COptionMenu::setValue(float val) {
    // The fraction is cut off, so 2.7 selects entry 2. An index outside the list leaves everything
    // as it was.
    const long index = long(val);
    if (index < 0 || index >= nbEntries) return;
    currentIndex = index;
    lastResult = index;
    // Comparing with the whole mask demands all of its bits, not just one. In this style choosing
    // an entry toggles its check mark, so choosing it twice restores it.
    if ((style & kMultipleCheckStyle) == kMultipleCheckStyle && index < long(entries.size()))
        entries[size_t(index)].checked = !entries[size_t(index)].checked;
    CParamDisplay::setValue(val);
    setDirty();
}

void COptionMenu::draw(CDrawContext* context) {
    if (currentIndex >= 0 && currentIndex < long(entries.size())) {
        std::string text = entries[size_t(currentIndex)].text;
        if (prefixNumbers > 0) {
            char prefix[32];
            // Numbers shown start at 1 and are padded with zeros: prefixNumbers 2 and currentIndex
            // 4 give "05 ".
            std::snprintf(prefix, sizeof prefix, "%0*ld ", int(prefixNumbers), currentIndex + 1);
            text = prefix + text;
        }
        drawText(context, text.c_str(), showingPopup ? bgWhenClick : nullptr);
    } else {
        drawText(context, nullptr, showingPopup ? bgWhenClick : nullptr);
    }
}

CMenuPopup* COptionMenu::appendItems(long& offset) {
    auto* popup = new CMenuPopup;
    const bool multiple = (style & kMultipleCheckStyle) == kMultipleCheckStyle;
    const long base = offset;
    // The menu reserves numbers for all its entries before descending. A root with 3 entries takes
    // 0 to 2, and its submenu with 2 entries takes 3 and 4. Separators and submenu titles use up
    // numbers too, which keeps base + i in step with the index.
    offset += nbEntries;
    for (long i = 0; i < long(entries.size()); ++i) {
        const Entry& entry = entries[size_t(i)];
        if (isSeparator(entry.text)) {
            popup->appendSeparator();
            continue;
        }
        // With multiple checks each entry carries its own mark; otherwise only the current entry
        // is marked, and only under kCheckStyle.
        const bool checked = multiple ? entry.checked : ((style & kCheckStyle) && i == currentIndex);
        unsigned flags = checked ? (CMenuPopup::kChecked | CMenuPopup::kRadio) : 0u;
        std::string text = entry.text;
        if (prefixNumbers > 0) {
            char prefix[32];
            std::snprintf(prefix, sizeof prefix, "%0*ld ", int(prefixNumbers), i + 1);
            text = prefix + text;
        }
        if (entry.submenu) {
            if (CMenuPopup* sub = entry.submenu->appendItems(offset)) popup->appendSubmenu(text, sub, flags);
        } else {
            popup->appendItem(text, base + i, flags);
        }
    }
    // A borrowed pointer: the caller of the outermost call owns the tree.
    menuHandle = popup;
    return popup;
}

void COptionMenu::removeItems() {
    // Nested menus hold pointers into the same tree, so they are cleared as well.
    for (COptionMenu* sub : subMenus) sub->removeItems();
    menuHandle = nullptr;  // the root popup is freed by whoever appended it
}

COptionMenu* COptionMenu::getItemMenu(long idx, long& idxInMenu, long& offsetIdx) {
    const long start = offsetIdx;
    // Retraces the numbering of appendItems, with offsetIdx carried by reference across siblings.
    // For the root of 3 and submenu of 2, idx 4 is not below 3, so the submenu starts at 3 and
    // finds entry 1.
    offsetIdx += nbEntries;
    // No lower bound is needed, since the blocks before this one have already been ruled out.
    if (idx < offsetIdx) {
        idxInMenu = idx - start;
        return this;
    }
    for (COptionMenu* sub : subMenus) {
        if (COptionMenu* menu = sub->getItemMenu(idx, idxInMenu, offsetIdx)) return menu;
    }
    return nullptr;
}

void COptionMenu::mouse(CDrawContext* context, CPoint&, long buttons) {
    if (!bMouseEnabled) return;
    lastButton = buttons != -1 ? buttons : context->getMouseButtons();
    if (!(lastButton & (kLButton | kRButton | kApple))) return;
    CFrame* frame = getFrame();
    if (CView* focus = frame ? frame->getFocusView() : nullptr; focus && focus->isTypeOf("CTextEdit"))
        focus->looseFocus(context);
    // takeFocus returns only after the menu has been answered and the listener told, so the edit
    // encloses the whole choice.
    beginEdit();
    takeFocus(context);
    endEdit();
}

void COptionMenu::takeFocus(CDrawContext* context) {
    CFrame* frame = getFrame();
    IMenuPresenter* presenter =
        frame && frame->getPlatform() ? frame->getPlatform()->getMenuPresenter() : nullptr;
    // showingPopup keeps a second popup from opening while track is still running.
    if (!presenter || showingPopup) return;

    // Keeps this menu alive while tracking and the listener run other code. The forget at the end
    // matches it, and no member may be touched after that.
    remember();
    showingPopup = true;
    setDirty();
    lastMenu = nullptr;
    long offset = 0;
    std::unique_ptr<CMenuPopup> root(appendItems(offset));
    // The popup is placed at the control's lower left corner, and track expects frame coordinates.
    CPoint where(size.left, size.bottom);
    localToFrame(where);
    const long chosen = presenter->track(*root, where, *frame);
    // Clears the menuHandle pointers before the popups they point to are freed.
    removeItems();
    root.reset();
    showingPopup = false;
    setDirty();

    // A negative answer means nothing was chosen: value and listener are left alone, and lastMenu
    // stays null.
    if (chosen >= 0) {
        long idxInMenu = 0;
        long offsetIdx = 0;
        if (COptionMenu* menu = getItemMenu(chosen, idxInMenu, offsetIdx)) {
            lastMenu = menu;
            menu->setValue(float(idxInMenu));
            menu->lastResult = idxInMenu;
            // Holds a context only if one is created below, and forgets it after the listener
            // returns. A context passed in by the caller is not released here.
            std::unique_ptr<CDrawContext, void (*)(CDrawContext*)> own(nullptr,
                                                                       [](CDrawContext* c) { c->forget(); });
            if (!context) {
                context = new CDrawContext(frame, nullptr);
                own.reset(context);
            }
            // This menu's listener is called even for a nested choice, but it receives the menu
            // that contains the entry.
            if (listener) listener->valueChanged(context, menu);
        }
    }
    forget();
}

// Nothing is left to end here, because takeFocus has closed the popup by the time it returns.
void COptionMenu::looseFocus(CDrawContext*) {}

bool COptionMenu::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "COptionMenu") == 0) || CParamDisplay::isTypeOf(name);
}
