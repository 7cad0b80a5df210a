// The counted batch being queued: each item of a multi-frame read or write carries its place in
// the batch for the transfer's progress bars, and the last one says the batch ends, a read batch
// or a write batch (the reply engine's notice of the end). The count starts again whenever a
// link opens and with every batch of its own; a connect's read goes on from the identify's.
//
// The queue is the view's (not owned). Every call runs with g_csComm held by the caller, on the
// user-interface thread.
#pragma once

#include "CSendData.h"

#include <memory>
#include <vector>

class CKTVCommand;

class CCountedBatch {
public:
    explicit CCountedBatch(CKTVCommand& queue) : m_queue(queue) {}

    // How a batch ends: its last item ends a read batch, a write batch, or nothing (the caller
    // goes on with the same batch).
    enum class EEnd { None, Read, Write };

    void Reset() { m_nCount = 0; }
    // The number the next item takes: the items queued so far.
    int Count() const { return m_nCount; }
    // One counted item numbered Count(); the count advances. A null item is dropped.
    void Queue(std::unique_ptr<CSendData> item);
    // Items (nulls dropped) numbered on, the last one flagged as the end. bLastAdvances false:
    // the last item shares its number with the next one queued (a recall's name write).
    void Queue(std::vector<std::unique_ptr<CSendData>> items, EEnd end, bool bLastAdvances = true);

private:
    CKTVCommand& m_queue;
    int m_nCount = 0;
};
