/*
 * Numbers queued send items for the transfer's progress bars. Each counted item takes the running
 * count as its index, and the last item of a batch carries the read or write end flag. For
 * example, with the count at 3, two items and bLastAdvances false, the items are numbered 3 and 4
 * and the count stays 4, so the next item queued also takes 4.
 */
#include "CountedBatch.h"

#include "CKTVCommand.h"

#include <algorithm>

void CCountedBatch::Queue(std::unique_ptr<CSendData> item)
{
    if (!item)
        return;
    item->SetCounted(TRUE);
    item->SetIndex(m_nCount++);
    m_queue.AddSendData(std::move(item));
}

void CCountedBatch::Queue(std::vector<std::unique_ptr<CSendData>> items, EEnd end, bool bLastAdvances)
{
    // A request that could not be built leaves no gap: the last one queued ends the batch.
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    for (size_t i = 0; i < items.size(); ++i) {
        const bool last = i + 1 == items.size();
        if (last && end == EEnd::Read)
            items[i]->SetLastRead(TRUE);
        if (last && end == EEnd::Write)
            items[i]->SetLastWrite(TRUE);
        if (last && !bLastAdvances) {
            items[i]->SetCounted(TRUE);
            items[i]->SetIndex(m_nCount);
            m_queue.AddSendData(std::move(items[i]));
        } else {
            Queue(std::move(items[i]));
        }
    }
}
