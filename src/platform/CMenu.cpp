/*
 * Implements menus as in-memory trees of MenuData, where a handle is just the data's address and
 * is checked against a live set before each use. A CMenu owns a handle through the owners map, and
 * FromHandle hands out pooled temporary CMenu objects for handles nobody owns. An item with a
 * sub-menu holds it through the parent link, and destroying a menu destroys its sub-menus, unlinks
 * it from its holder and empties any CMenu pointing at it. Showing a menu copies the tree into a
 * fresh QMenu; the chosen item's id is returned or posted as WM_COMMAND.
 */
#include "CMenu.h"

#include "CWnd.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

struct MenuData;

// One entry: a command with an id, a separator, or, when sub is set, a pop-up whose id is kept at
// zero; flags never keep MF_BYPOSITION.
struct MenuItemData {
    UINT flags;
    UINT id;
    std::string text;
    MenuData* sub;
};

struct MenuData {
    bool popup = false;
    MenuData* parent = nullptr;  // the menu whose item holds this one
    std::vector<MenuItemData> items;
};

// live holds every MenuData not yet destroyed, and membership is what makes a handle valid; a menu
// has at most one owner and at most one temporary.
struct MenuTable {
    std::unordered_set<MenuData*> live;
    std::unordered_map<MenuData*, CMenu*> owners;  // CMenu objects holding the handle
    std::unordered_map<MenuData*, CMenu*> temps;   // temporaries handed out for it
    std::vector<std::unique_ptr<CMenu>> tempPool;  // every temporary ever made, reused when free
};

// Never destroyed: a global menu is destroyed at exit, after a table with static lifetime
// could already have gone. User-interface thread.
MenuTable& Table()
{
    static auto* t = new MenuTable;
    return *t;
}

// Gives the data only while it is still live, so a stale handle yields null rather than a dangling
// pointer.
MenuData* DataOf(HMENU h)
{
    auto* d = reinterpret_cast<MenuData*>(h);
    return h && Table().live.count(d) ? d : nullptr;
}

HMENU MenuHandleOf(MenuData* d) { return reinterpret_cast<HMENU>(d); }

// The new menu is live but unowned until it is attached to a CMenu or placed in another menu.
HMENU NewMenu(bool popup)
{
    auto* d = new MenuData;
    d->popup = popup;
    Table().live.insert(d);
    return MenuHandleOf(d);
}

void Destroy(MenuData* d)
{
    // Each child's parent is cleared first, so its own Destroy does not erase from the items this
    // loop is walking.
    for (MenuItemData& item : d->items)
        if (item.sub) {
            item.sub->parent = nullptr;
            Destroy(item.sub);
        }
    MenuTable& t = Table();
    // A sub-menu destroyed on its own is also removed from the item that held it.
    if (d->parent) {
        auto& items = d->parent->items;
        items.erase(std::remove_if(items.begin(), items.end(), [d](const MenuItemData& i) { return i.sub == d; }),
                    items.end());
    }
    // A CMenu still holding the handle is emptied, so its later DestroyMenu or destructor finds
    // nothing to destroy.
    if (auto it = t.owners.find(d); it != t.owners.end()) {
        it->second->m_hMenu = nullptr;
        t.owners.erase(it);
    }
    if (auto it = t.temps.find(d); it != t.temps.end()) {
        it->second->m_hMenu = nullptr;  // stays in the pool for reuse
        t.temps.erase(it);
    }
    t.live.erase(d);
    delete d;
}

// The item named by position or (searching sub-menus) by command id.
MenuItemData* FindItem(MenuData* d, UINT n, UINT flags, MenuData** holder = nullptr, size_t* index = nullptr)
{
    if (!d)
        return nullptr;
    // By position only this menu is searched, with n counting its items from 0.
    if (flags & MF_BYPOSITION) {
        if (n >= d->items.size())
            return nullptr;
        if (holder)
            *holder = d;
        if (index)
            *index = n;
        return &d->items[n];
    }
    // By command the search is depth-first, so the first match in item order wins; separators are
    // skipped and holder names the menu that actually holds the item.
    for (size_t i = 0; i < d->items.size(); ++i) {
        MenuItemData& item = d->items[i];
        if (item.sub) {
            if (MenuItemData* found = FindItem(item.sub, n, flags, holder, index))
                return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == n) {
            if (holder)
                *holder = d;
            if (index)
                *index = i;
            return &item;
        }
    }
    return nullptr;
}

// Each pop-up in the template gets its own new menu, linked to d and filled recursively.
void Build(MenuData* d, const std::vector<MenuTemplateItem>& items)
{
    for (const MenuTemplateItem& t : items) {
        MenuItemData item{t.flags & ~MF_BYPOSITION, t.id, t.text ? t.text : "", nullptr};
        if (t.flags & MF_POPUP) {
            auto* sub = reinterpret_cast<MenuData*>(NewMenu(true));
            sub->parent = d;
            Build(sub, t.items);
            item.sub = sub;
            item.id = 0;
        }
        d->items.push_back(std::move(item));
    }
}

// Only checked items become checkable actions; the command id rides in the action's data so
// TrackPopupMenu can read it back.
void FillQMenu(QMenu* menu, const MenuData* d)
{
    for (const MenuItemData& item : d->items) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
        } else if (item.sub) {
            QMenu* sub = menu->addMenu(QString::fromStdString(item.text));
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            FillQMenu(sub, item.sub);
        } else {
            QAction* a = menu->addAction(QString::fromStdString(item.text));
            a->setData(item.id);
            a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            if (item.flags & MF_CHECKED) {
                a->setCheckable(true);
                a->setChecked(true);
            }
        }
    }
}

}  // namespace

// A temporary never destroys its menu, since the menu belongs to someone else.
CMenu::~CMenu()
{
    if (!m_bTemporary)
        DestroyMenu();
}

// Returns the owner if there is one, else the handle's existing temporary, else a pooled temporary
// whose menu was destroyed, else a new one; the pool never shrinks.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    MenuData* d = DataOf(hMenu);
    if (!d)
        return nullptr;
    MenuTable& t = Table();
    if (auto it = t.owners.find(d); it != t.owners.end())
        return it->second;
    if (auto it = t.temps.find(d); it != t.temps.end())
        return it->second;
    CMenu* temp = nullptr;
    for (auto& p : t.tempPool)
        if (!p->m_hMenu) {
            temp = p.get();
            break;
        }
    if (!temp) {
        t.tempPool.push_back(std::make_unique<CMenu>());
        temp = t.tempPool.back().get();
        temp->m_bTemporary = true;
    }
    temp->m_hMenu = hMenu;
    t.temps[d] = temp;
    return temp;
}

// Fails for a dead handle, a temporary, or a handle that any CMenu already owns; otherwise the
// menu this object held is destroyed first.
BOOL CMenu::Attach(HMENU hMenu)
{
    MenuData* d = DataOf(hMenu);
    if (!d || m_bTemporary || Table().owners.count(d))
        return FALSE;
    DestroyMenu();
    m_hMenu = hMenu;
    Table().owners[d] = this;
    return TRUE;
}

// The menu stays live but becomes unowned, so no destructor will free it.
HMENU CMenu::Detach()
{
    if (MenuData* d = DataOf(m_hMenu))
        if (!m_bTemporary)
            Table().owners.erase(d);
    return std::exchange(m_hMenu, nullptr);
}

BOOL CMenu::CreateMenu() { return Attach(NewMenu(false)); }

BOOL CMenu::CreatePopupMenu() { return Attach(NewMenu(true)); }

// FALSE when no template has this id.
BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const std::vector<MenuTemplateItem>* bar = FindMenuTemplate(nIDResource);
    if (!bar || m_bTemporary)
        return FALSE;
    const HMENU h = NewMenu(false);
    Build(DataOf(h), *bar);
    return Attach(h);
}

// The handle is cleared even when it was already dead.
BOOL CMenu::DestroyMenu()
{
    MenuData* d = DataOf(m_hMenu);
    m_hMenu = nullptr;
    if (!d)
        return FALSE;
    Destroy(d);
    return TRUE;
}

BOOL DestroyMenu(HMENU hMenu)
{
    MenuData* d = DataOf(hMenu);
    if (!d)
        return FALSE;
    Destroy(d);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuData* d = DataOf(m_hMenu);
    return d ? InsertMenu(UINT(d->items.size()), nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem) : FALSE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuData* d = DataOf(m_hMenu);
    if (!d)
        return FALSE;
    MenuData* holder = d;
    size_t index = d->items.size();
    // A position past the end appends.
    if (nFlags & MF_BYPOSITION) {
        index = std::min<size_t>(nPosition, d->items.size());
    } else if (nPosition != 0xFFFFFFFF && !FindItem(d, nPosition, MF_BYCOMMAND, &holder, &index)) {
        return FALSE;
    }
    MenuItemData item{nFlags & ~MF_BYPOSITION, UINT(nIDNewItem), lpszNewItem ? lpszNewItem : "", nullptr};
    if (nFlags & MF_POPUP) {
        MenuData* sub = DataOf(reinterpret_cast<HMENU>(nIDNewItem));
        // The sub-menu must be live, not already held by another item, and not the menu receiving
        // the item.
        if (!sub || sub->parent || sub == holder)
            return FALSE;
        // The new item owns the sub-menu from now on.
        if (auto it = Table().owners.find(sub); it != Table().owners.end()) {
            // Its former owner is emptied, so that object's destructor cannot destroy a menu the
            // item now holds.
            it->second->m_hMenu = nullptr;
            Table().owners.erase(it);
        }
        sub->parent = holder;
        item.sub = sub;
        item.id = 0;
    }
    holder->items.insert(holder->items.begin() + std::ptrdiff_t(index), std::move(item));
    return TRUE;
}

// Unlike DeleteMenu, a removed sub-menu survives, unlinked and unowned.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    MenuData* holder = nullptr;
    size_t index = 0;
    if (!FindItem(DataOf(m_hMenu), nPosition, nFlags, &holder, &index))
        return FALSE;
    if (MenuData* sub = holder->items[index].sub)
        sub->parent = nullptr;
    holder->items.erase(holder->items.begin() + std::ptrdiff_t(index));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    MenuData* holder = nullptr;
    size_t index = 0;
    if (!FindItem(DataOf(m_hMenu), nPosition, nFlags, &holder, &index))
        return FALSE;
    MenuData* sub = holder->items[index].sub;
    // The item is erased and the parent cleared before Destroy, so Destroy does not look for the
    // item again.
    holder->items.erase(holder->items.begin() + std::ptrdiff_t(index));
    if (sub) {
        sub->parent = nullptr;
        Destroy(sub);
    }
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    // Only the MF_BYPOSITION bit of nCheck picks the search mode; its MF_CHECKED bit is the new
    // state. The result is the old checked bit, or 0xFFFFFFFF for a missing item.
    MenuItemData* item = FindItem(DataOf(m_hMenu), nIDCheckItem, nCheck & MF_BYPOSITION);
    if (!item)
        return 0xFFFFFFFF;
    const UINT before = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return before;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    MenuItemData* item = FindItem(DataOf(m_hMenu), nIDEnableItem, nEnable & MF_BYPOSITION);
    if (!item)
        return 0xFFFFFFFF;
    // The old MF_GRAYED and MF_DISABLED bits are returned, and only those bits are replaced.
    const UINT before = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return before;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    const MenuItemData* item = FindItem(DataOf(m_hMenu), nID, nFlags);
    if (!item)
        return 0xFFFFFFFF;
    if (item->sub)  // a sub-menu: item count in the high byte, as on Windows
        return (UINT(item->sub->items.size()) << 8) | (item->flags & 0xFF) | MF_POPUP;
    return item->flags;
}

int CMenu::GetMenuItemCount() const
{
    MenuData* d = DataOf(m_hMenu);
    return d ? int(d->items.size()) : -1;
}

// 0xFFFFFFFF for a bad position or a sub-menu item, 0 for a separator.
UINT CMenu::GetMenuItemID(int nPos) const
{
    MenuData* d = DataOf(m_hMenu);
    if (!d || nPos < 0 || size_t(nPos) >= d->items.size() || d->items[size_t(nPos)].sub)
        return 0xFFFFFFFF;
    const MenuItemData& item = d->items[size_t(nPos)];
    return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    const MenuItemData* item = FindItem(DataOf(m_hMenu), nIDItem, nFlags);
    // A missing item gives an empty string and a length of 0.
    rString = item ? item->text : CString();
    return int(rString.size());
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    MenuData* d = DataOf(m_hMenu);
    if (!d || nPos < 0 || size_t(nPos) >= d->items.size() || !d->items[size_t(nPos)].sub)
        return nullptr;
    // The object comes from FromHandle, so it stays owned by its owner or by the table.
    return FromHandle(MenuHandleOf(d->items[size_t(nPos)].sub));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT)
{
    MenuData* d = DataOf(m_hMenu);
    if (!d)
        return FALSE;
    // The QMenu is rebuilt from the tree on every call and runs modally inside exec.
    QMenu menu(pWnd ? pWnd->GetWidget() : nullptr);
    FillQMenu(&menu, d);
    QPoint at(x, y);
    const QSize size = menu.sizeHint();
    // Alignment shifts x left by the menu's preferred width: at x 300 with a 120-pixel menu, right
    // alignment opens it at 180 and centring at 240.
    if (nFlags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (nFlags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    QAction* chosen = menu.exec(at);
    const UINT id = chosen ? chosen->data().toUInt() : 0;
    // With TPM_RETURNCMD the chosen id, or 0 when the menu is dismissed, is the result and nothing
    // is posted.
    if (nFlags & TPM_RETURNCMD)
        return BOOL(id);
    // The command is posted rather than sent, so it is handled only after the menu has closed and
    // this call has returned.
    if (id && pWnd && !(nFlags & TPM_NONOTIFY))
        pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
    return id ? TRUE : FALSE;
}

// Counts every menu not yet destroyed, owned or not.
int CMenu::LiveMenuCount() { return int(Table().live.size()); }
