// One export of a table into a workbook, off the window thread. The workbook is written by the
// writer program (orvane-workbook, src/grid/workbook/WorkbookWriter.h) in a process of its
// own: the workbook library and what it loads (about 2 MB, a part of which no process can
// unload once loaded) never enter the program, and a writer that hangs can still be ended.
// A thread of this object starts the writer (posix_spawn: the program is not copied), sends it
// the table and waits for its end; the window thread hears of the end by a posted message only.
//
// The owner (the parameter table) starts and ends it on the user-interface thread, one export
// at a time, and keeps the time: a writer that has not ended within LimitMs of the table is
// ended by the owner's Stop.
#pragma once

#include "Sync.h"
#include "WinTypes.h"
#include "WorkbookTable.h"

#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class CWorkbookExport {
public:
    // How an export ended (the posted message's wParam, and Stop's result).
    enum EResult : WPARAM {
        kFailed = 0,   // not written: nothing at the path, an earlier file there as it was
        kWritten = 1,  // the workbook is at the path, whole
    };

    CWorkbookExport() = default;
    // An export under way is given up (Stop).
    ~CWorkbookExport();
    CWorkbookExport(const CWorkbookExport&) = delete;
    CWorkbookExport& operator=(const CWorkbookExport&) = delete;

    // Starts writing table as the workbook at strPath (absolute, in a folder that exists). Once
    // the writer has ended, nMessage is posted to hNotify with its EResult. False, and nothing
    // started, while an export is under way or when no thread can be made.
    bool Start(const CString& strPath, WorkbookTable table, HWND hNotify, UINT nMessage);
    // From Start until End or Stop.
    bool IsRunning() const { return m_thread.joinable(); }
    // At the message: joins the thread, which has posted it and ends.
    void End();
    // Ends an export under way: its writer is killed and its hidden part (WorkbookPartPath)
    // removed, so an earlier file at the path stays as it was; the thread is joined and nothing
    // is posted. kWritten only when the writer had put the whole workbook in place before.
    EResult Stop();

    // The longest a writer may take for a table of nCells cells: its start, which a loaded
    // machine or a slow disk stretches, and for each cell far more than writing it takes (the
    // program's table is written in well under a second). Below 2^31 ms.
    static DWORD LimitMs(size_t nCells);
    // The writer program: beside the running program, else where the build put it.
    static CString WriterPath();

private:
    void Work(const CString& writer, const CString& path, const WorkbookTable& table, HWND hNotify, UINT nMessage);
    // The writer's run, ended at the stop when it comes first.
    EResult RunWriter(const CString& writer, const CString& path, const std::string& input);
    // Killed writers that had not died yet (held in the kernel), reaped once they have: by the
    // thread while it runs, else by the owner.
    void ReapDead();

    CEvent m_stop;                 // set by Stop; the thread only looks at it
    std::thread m_thread;          // user-interface thread only
    EResult m_result = kFailed;    // the thread's, read after it is joined
    std::vector<pid_t> m_unreaped;
};
