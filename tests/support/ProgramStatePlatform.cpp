// The window layer's state: the keys it and Qt saw held, the pointer's capture, cursor and
// swallowed press, the hooks tests put in place of the desktop (message boxes, file dialogs, the
// shell's opener) and the one that records the pictures asked for, the system colours and the
// language of Qt's own texts.
#include "CFileDialog.h"
#include "CWnd.h"
#include "CWndWidget.h"
#include "Cursor.h"
#include "KeyMap.h"
#include "MessageBox.h"
#include "Platform.h"
#include "ProgramState.h"
#include "Resources.h"
#include "WinApi.h"

#include <QTest>
#include <QWidget>

#include <vector>

namespace {
void ReleaseKeys()
{
    // A test whose key or click carried Ctrl or Shift leaves them held in the layer's notes and in
    // Qt's own idea of the keyboard (QGuiApplication::keyboardModifiers): a key release without
    // modifiers, to a window of no use otherwise, puts both back. A key whose release a test
    // never sent is let go in the notes too.
    // puts back: (anonymous namespace)::g_keysDown
    for (UINT vk = 1; vk < 256; ++vk)
        NoteKeyEvent(vk, false, Qt::NoModifier);
    static QWidget* sink = new QWidget;
    QTest::keyRelease(sink, Qt::Key_Control, Qt::NoModifier);
}

void KeepPointer(ProgramState::Keeper& k)
{
    k.Keep(g_bSwallowPressRest);
    // puts back: (anonymous namespace)::g_hCapture
    k.KeepBy([] {
        if (CWnd::GetCapture())
            ReleaseCapture();
    });
    // puts back: (anonymous namespace)::g_hCurrent
    // puts back: (anonymous namespace)::g_hTarget
    const HCURSOR cursor = GetCursor();
    k.KeepBy([cursor] {
        SetCursorTarget(nullptr);
        SetCursor(cursor);
    });
}

void KeepHooks(ProgramState::Keeper& k)
{
    // puts back: (anonymous namespace)::Handler()::handler
    k.KeepBySetter(SetMessageBoxHandler);
    // puts back: (anonymous namespace)::TheHook()::hook
    k.KeepBySetter(CFileDialog::SetHook);
    // puts back: (anonymous namespace)::Opener()::opener
    k.KeepBySetter(SetShellOpener);
    // puts back: (anonymous namespace)::Watcher()::watcher
    k.KeepBySetter(WatchResources);
}

void KeepColoursAndLanguage(ProgramState::Keeper& k)
{
    // puts back: (anonymous namespace)::ChangedSysColors()::changed
    std::vector<COLORREF> colours;
    for (int i = 0; i <= COLOR_INFOBK; ++i)
        colours.push_back(GetSysColor(i));
    k.KeepBy([colours] {
        for (int i = 0; i <= COLOR_INFOBK; ++i)
            if (GetSysColor(i) != colours[size_t(i)])
                SetSysColors(1, &i, &colours[size_t(i)]);
    });
    // puts back: (anonymous namespace)::g_pQtChinese
    // A test program starts with Qt's texts in English (its main installs no catalogue).
    k.KeepBy([] { SetQtTextsChinese(false); });
}

void KeepPlatformState(ProgramState::Keeper& k)
{
    k.KeepBy(ReleaseKeys);
    KeepPointer(k);
    KeepHooks(k);
    KeepColoursAndLanguage(k);
}
const bool g_platformStateKept = ProgramState::AddLayer("window layer", KeepPlatformState);
}  // namespace
