#include "SpeakerTypeMenus.h"

#include "MenuTemplate.h"
#include "SpeakerTypes.h"

namespace {

// The submenu names of one language; the items carry the types' own names (the strip captions).
struct SpeakerMenuTexts {
    BOOL chinese;
    const char* front;
    const char* rear;
    const char* center;
    const char* subwoofer;
    const char* left;
    const char* right;
};

const SpeakerMenuTexts kChinese = {TRUE, "前置", "后置", "中置", "超低", "左", "右"};
const SpeakerMenuTexts kEnglish = {FALSE, "Front", "Rear", "Center", "Subwoofer", "Left", "Right"};

// A menu template keeps its texts by pointer: the names are kept here for the program's life.
const char* TypeName(int type, BOOL chinese)
{
    static const auto names = [] {
        std::vector<CString> all;
        for (BOOL cn : {FALSE, TRUE})
            for (int t = 0; t <= SPEAKER_TYPE_MAX; ++t)
                all.push_back(GetSpeakerTypeName(t, cn));
        return all;
    }();
    return names[size_t((chinese ? SPEAKER_TYPE_MAX + 1 : 0) + type)].c_str();
}

MenuTemplateItem TypeItem(const SpeakerMenuTexts& t, int type)
{
    return MenuItem(TypeName(type, t.chinese), ID_SPEAKER_TYPE_BASE + UINT(type));
}

// The items of the types first .. last.
std::vector<MenuTemplateItem> TypeItems(const SpeakerMenuTexts& t, int first, int last)
{
    std::vector<MenuTemplateItem> items;
    for (int type = first; type <= last; ++type)
        items.push_back(TypeItem(t, type));
    return items;
}

std::vector<MenuTemplateItem> SpeakerMenu(const SpeakerMenuTexts& t)
{
    return {MenuPopup("", {
        TypeItem(t, 0),
        MenuPopup(t.front, {MenuPopup(t.left, TypeItems(t, 1, 6)), MenuPopup(t.right, TypeItems(t, 7, 12))}),
        MenuPopup(t.rear, {MenuPopup(t.left, TypeItems(t, 13, 15)), MenuPopup(t.right, TypeItems(t, 16, 18))}),
        MenuPopup(t.center, TypeItems(t, 19, 21)),
        MenuPopup(t.subwoofer, TypeItems(t, 22, 24)),
    })};
}

}  // namespace

void RegisterMenuResources()
{
    RegisterMenuTemplate(IDR_MENU_SPEAKER_TYPE_CN, SpeakerMenu(kChinese));
    RegisterMenuTemplate(IDR_MENU_SPEAKER_TYPE_EN, SpeakerMenu(kEnglish));
}
