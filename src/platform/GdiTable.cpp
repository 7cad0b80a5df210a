// The table of live drawing-object handles and the stock objects.
#include "GdiData.h"

#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace {

// A handle is the address of its GdiData, and this set holds every such address still live, so a
// handle is valid only while its address is in the set.
struct Table {
    // Room for the start's objects from the outset (the pages' controls hold some 800 at the first
    // frame): growing the table rehashed it again and again.
    Table() { handles.reserve(2048); }
    std::mutex mutex;  // guards handles
    std::unordered_set<GdiData*> handles;
};

// Never destroyed: drawing objects held by the program's globals are deleted at exit, after
// a table with static lifetime could already have gone.
Table& TheTable()
{
    static auto* t = new Table;
    return *t;
}

}  // namespace

GdiData::GdiData(int objectType) : m_type(objectType) {}

GdiData::~GdiData() = default;

HGDIOBJ GdiTable::Add(GdiData* pData)
{
    Table& t = TheTable();
    // Add and every lookup share one mutex, so objects may be registered from any thread.
    std::lock_guard<std::mutex> lock(t.mutex);
    t.handles.insert(pData);
    return pData->Handle();
}

GdiData* GdiTable::Find(HGDIOBJ h)
{
    if (!h)
        return nullptr;
    auto* d = reinterpret_cast<GdiData*>(h);
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    // A handle that was never added or has already been deleted gives null rather than an object,
    // even though the cast above has already been made.
    return t.handles.count(d) ? d : nullptr;
}

// A null or unknown handle gives FALSE. A stock object gives TRUE but stays registered and is
// never freed.
BOOL GdiTable::Delete(HGDIOBJ h)
{
    auto* d = reinterpret_cast<GdiData*>(h);
    {
        Table& t = TheTable();
        std::lock_guard<std::mutex> lock(t.mutex);
        if (!h || !t.handles.count(d))
            return FALSE;
        if (d->m_bStock)
            return TRUE;
        t.handles.erase(d);
    }
    // Release runs after the lock is dropped, so whatever it does happens without holding the
    // table's mutex.
    d->Release();
    return TRUE;
}

// Only objects the program created are counted; for example, 3 stock objects and 5 created ones
// give 5.
int GdiTable::Count()
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    int n = 0;
    for (GdiData* d : t.handles)
        n += d->m_bStock ? 0 : 1;
    return n;
}

namespace {

QPen StockPen(COLORREF c)
{
    // Width 0 makes a Qt cosmetic pen, one pixel wide at any transform; the flat cap keeps the
    // line from reaching past its ends.
    QPen p(QColorOf(c), 0);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// Returns null for an index with no case here, such as 9.
GdiData* MakeStock(int nIndex)
{
    auto brush = [](COLORREF c, bool null) {
        auto* d = new BrushData;
        d->log = LOGBRUSH{null ? BS_NULL : BS_SOLID, c, 0};
        d->brush = null ? QBrush(Qt::NoBrush) : QBrush(QColorOf(c));
        return d;
    };
    auto pen = [](int style, COLORREF c) {
        auto* d = new PenData;
        d->log = LOGPEN{UINT(style), CPoint(1, 0), c};
        d->pen = style == PS_NULL ? QPen(Qt::NoPen) : StockPen(c);
        return d;
    };
    // Only height, weight, family and face are set; the other LOGFONT fields keep FontData's
    // defaults.
    auto font = [](int height, int weight, const char* face) {
        auto* d = new FontData;
        d->log.lfHeight = height;
        d->log.lfWeight = weight;
        d->log.lfPitchAndFamily = FF_SWISS;
        snprintf(d->log.lfFaceName, sizeof d->log.lfFaceName, "%s", face);
        return d;
    };
    switch (nIndex) {
    case WHITE_BRUSH: return brush(RGB(255, 255, 255), false);
    case LTGRAY_BRUSH: return brush(RGB(192, 192, 192), false);
    case GRAY_BRUSH: return brush(RGB(128, 128, 128), false);
    case DKGRAY_BRUSH: return brush(RGB(64, 64, 64), false);
    case BLACK_BRUSH: return brush(RGB(0, 0, 0), false);
    case NULL_BRUSH: return brush(0, true);
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return pen(PS_NULL, 0);
    // A positive height is a 16-pixel cell; -11 below is an 11-pixel em size.
    case SYSTEM_FONT: return font(16, FW_BOLD, "System");
    case ANSI_VAR_FONT: return font(-11, FW_NORMAL, "MS Sans Serif");
    case DEFAULT_GUI_FONT: return font(-11, FW_NORMAL, "MS Shell Dlg");
    default: return nullptr;
    }
}

// 18 slots, one for each index 0..17.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

}  // namespace

GdiData* StockData(int nIndex)
{
    // Built once and never freed: device contexts may hand them out until the very end.
    static GdiData* stock[kStockCount] = {};
    // For example, -1 or 18 give null before the array is touched.
    if (nIndex < 0 || nIndex >= kStockCount)
        return nullptr;
    if (!stock[nIndex]) {
        stock[nIndex] = MakeStock(nIndex);
        if (stock[nIndex]) {
            // The stock mark is set before the object is registered, so Delete never frees it.
            stock[nIndex]->m_bStock = true;
            GdiTable::Add(stock[nIndex]);
        }
    }
    return stock[nIndex];
}

CGdiObject* StockWrapper(int nIndex)
{
    // Each index gets one wrapper that is never destroyed, so its destructor never tries to delete
    // the stock object.
    static CGdiObject* wrappers[kStockCount] = {};
    GdiData* d = StockData(nIndex);
    if (!d)
        return nullptr;
    if (!wrappers[nIndex]) {
        CGdiObject* w = nullptr;
        switch (d->m_type) {
        case OBJ_PEN: w = new CPen; break;
        case OBJ_BRUSH: w = new CBrush; break;
        // After pens and brushes, only fonts remain among the stock objects.
        default: w = new CFont; break;
        }
        w->m_hObject = d->Handle();
        wrappers[nIndex] = w;
    }
    return wrappers[nIndex];
}

HGDIOBJ GetStockObject(int nIndex)
{
    GdiData* d = StockData(nIndex);
    return d ? d->Handle() : nullptr;
}

BOOL DeleteObject(HGDIOBJ hObject) { return GdiTable::Delete(hObject); }
