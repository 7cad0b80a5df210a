// What the model tells the screen of an edit: a name too long gets a box, a band drag moves its
// gain slider, a crossover edit its frequency slider. Such a window may wait for the comm worker
// (a box runs a message loop that can stop the worker; a slider paints at once), and the worker
// may be waiting for g_csComm. So the model lets the lock go before it tells: each window here
// stands in for the real one, and while it is up a second thread takes the lock as the worker
// would.
#include "CFilter.h"
#include "CKTV_OutData.h"
#include "CMusic_InData.h"
#include "Globals.h"
#include "ModelUi.h"
#include "OutputPlot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A box and a slider at once. Every call is one notice; while inside it, another thread takes
// g_csComm. A lock that is free is had at once; the wait only keeps a held one from hanging.
class LockTakingWindow : public IModelUi, public ILinkedSlider {
public:
    LockTakingWindow() { m_pPrevious = ModelUi::Install(this); }
    ~LockTakingWindow() override
    {
        ModelUi::Install(m_pPrevious);
        JoinTakers();
    }

    void MessageBoxOk(const CString&, int) override { Notice(); }
    void InvalidateWindow(HWND) override { Notice(); }
    void SetFreqValue(int) override { Notice(); }
    void SetValue(int) override { Notice(); }

    // The takers of a lock that was held get it once the edit has let it go.
    void JoinTakers()
    {
        for (std::thread& t : m_takers)
            t.join();
        m_takers.clear();
    }

    int notices = 0;
    int lockTakenWhileUp = 0;

private:
    void Notice()
    {
        ++notices;
        auto got = std::make_shared<std::promise<void>>();
        std::future<void> done = got->get_future();
        m_takers.emplace_back([got] {
            CSingleLock lock(g_csComm);
            got->set_value();
        });
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
            ++lockTakenWhileUp;
    }

    IModelUi* m_pPrevious = nullptr;
    std::vector<std::thread> m_takers;
};

class EditNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nSavedOnline = g_bOnline;
        g_bOnline = 1;
    }
    void TearDown() override { g_bOnline = m_nSavedOnline; }

    int m_nSavedOnline = 0;
};

}  // namespace

TEST_F(EditNoticeTest, WindowsAreToldOnlyOnceTheLockIsFree)
{
    const struct {
        const char* name;
        std::function<void(ILinkedSlider&)> edit;
    } cases[] = {
        {"output name too long",
         [](ILinkedSlider&) {
             CKTV_OutData out;
             EXPECT_FALSE(out.SetName("Subwoofer"));
         }},
        {"music input name too long",
         [](ILinkedSlider&) {
             CMusic_InData music;
             EXPECT_FALSE(music.SetName("Music 10"));
         }},
        {"band drag moves its gain slider",
         [](ILinkedSlider& slider) {
             CFilter band;
             band.SetCurveRect(kPlot);
             band.SetFreq(1000, 0);
             band.SetLinkedCtrl(&slider);
             band.BeginDrag(band.m_rcHandle.CenterPoint());
             EXPECT_TRUE(band.DragHandle(CPoint(488, 102)));
         }},
        {"crossover edit moves its frequency slider",
         [](ILinkedSlider& slider) {
             CFilter crossover;
             crossover.SetCurveMode(0);
             crossover.SetLinkedCtrl(&slider);
             crossover.SetFreq(150, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            LockTakingWindow window;
            c.edit(window);
            window.JoinTakers();
            EXPECT_EQ(window.notices, 1);
            EXPECT_EQ(window.lockTakenWhileUp, 1);
        }
        // A caller may hold the lock around several edits: the window is told once it lets go.
        {
            LockTakingWindow window;
            {
                CSingleLock outer(g_csComm);
                c.edit(window);
                EXPECT_EQ(window.notices, 0) << "told while the caller still held the lock";
            }
            window.JoinTakers();
            EXPECT_EQ(window.notices, 1);
            EXPECT_EQ(window.lockTakenWhileUp, 1);
        }
    }
}
