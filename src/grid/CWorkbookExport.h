// One export of a table into a workbook, off the window thread. The workbook is written by the
// writer program (orvane-workbook, src/grid/workbook/WorkbookWriter.cpp) in a process of its
// own: the workbook library and what it loads (about 2 MB, a part of which no process can
// unload once loaded) never enter the program, and a writer that hangs can still be ended.
// A thread of this object starts the writer (posix_spawn: the program is not copied), sends it
// the table and waits for its end; the window thread hears of the end by a posted message only.
//
// The owner (the parameter table) starts and ends it on the user-interface thread; one export
// at a time.
#pragma once

#include "Sync.h"
#include "WinTypes.h"
#include "WorkbookTable.h"

#include <string>
#include <thread>

class CWorkbookExport {
public:
    CWorkbookExport() = default;
    // An export under way is given up (Stop).
    ~CWorkbookExport();
    CWorkbookExport(const CWorkbookExport&) = delete;
    CWorkbookExport& operator=(const CWorkbookExport&) = delete;

    // Starts writing table as the workbook at strPath (absolute, in a folder that exists). Once
    // the writer has ended, nMessage is posted to hNotify, wParam TRUE when the workbook is at
    // strPath, whole, FALSE when it could not be written (an earlier file there is left as it
    // was). False, and nothing started, while an export is under way or when no thread can be
    // made.
    bool Start(const CString& strPath, WorkbookTable table, HWND hNotify, UINT nMessage);
    // From Start until End or Stop.
    bool IsRunning() const { return m_thread.joinable(); }
    // At the message: joins the thread, which has posted it and ends.
    void End();
    // Gives up an export under way: its writer is killed (the workbook does not appear; an
    // earlier file stays as it was) and the thread joined; nothing is posted.
    void Stop();

    // The writer program: beside the running program, else where the build put it.
    static CString WriterPath();

private:
    void Run(const CString& writer, const CString& path, const WorkbookTable& table, HWND hNotify, UINT nMessage);
    // The writer's exit status, or -1 when it could not be started or was stopped.
    int RunWriter(const CString& writer, const CString& path, const std::string& input);
    bool Send(int fd, const std::string& input);
    bool WaitForEnd(int fd);

    CEvent m_stop;         // set by Stop; the thread only looks at it
    std::thread m_thread;  // user-interface thread only
};
