// Start and end of the window layer.
//
//     PlatformPreInit();            // before the QApplication: 96 DPI pixels, nothing scaled
//     QApplication app(argc, argv);
//     PlatformInit();               // on the user-interface thread: messages start to flow
//     ... app.exec() ...
//     PlatformShutdown();           // before the QApplication goes
#pragma once

void PlatformPreInit();
void PlatformInit();
void PlatformShutdown();

// The language of Qt's own windows and texts (the file and print dialogs, their questions):
// simplified Chinese from the translations Qt installs beside itself (Debian's
// qt6-translations-l10n), or Qt's built-in English. False when the Chinese translations cannot
// be found; Qt then stays English. A dialog made afterwards reads in the language chosen.
// The program's pictures follow too: the large decoded pictures (a form's background, a few MiB
// each) are let go, so those of the language no longer shown do not stay for the rest of the
// run; the repaint that follows decodes what the language shows (GdiData.h). Back to English,
// the fonts made so far (the Chinese one among them) go kFontsGoDelayMs later, after the repaint.
// User-interface thread.
constexpr int kFontsGoDelayMs = 100;
bool SetQtTextsChinese(bool bChinese);

// Hands the heap's free memory back to the system (the heap keeps freed memory for reuse, see
// Platform.cpp): at once, or a moment after the work of the current event (a closed dialog, a
// print, a change of language) is done, once for a burst of such calls. ReturnFreeMemory is false
// when the heap is not the one the program tuned (another allocator: nothing done). A return
// also gives back, soon, the pages of Qt's libraries and of the program's file that a closed
// window brought in: those not resident when MarkMainWindowPages last ran (the first return
// runs it when nothing did: in the program, the one the start's language setting asks).
// User-interface thread.
constexpr int kReturnFreeMemoryDelayMs = 250;
void ReturnFreeMemorySoon();
bool ReturnFreeMemory();
void MarkMainWindowPages();
