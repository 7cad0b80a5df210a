// The window layer's state: the keys it and Qt saw held.
#include "KeyMap.h"
#include "ProgramState.h"

#include <QTest>
#include <QWidget>

namespace {
void ReleaseModifiers()
{
    // A test whose key or click carried Ctrl or Shift leaves them held in the layer's notes and in
    // Qt's own idea of the keyboard (QGuiApplication::keyboardModifiers): a key release without
    // modifiers, to a window of no use otherwise, puts both back.
    NoteKeyEvent(0, false, Qt::NoModifier);
    static QWidget* sink = new QWidget;
    QTest::keyRelease(sink, Qt::Key_Control, Qt::NoModifier);
}

void KeepPlatformState(ProgramState::Keeper& k) { k.KeepBy(ReleaseModifiers); }
const bool g_platformStateKept = ProgramState::AddLayer("window layer", KeepPlatformState);
}  // namespace
