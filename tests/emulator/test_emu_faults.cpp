// Faults on demand: lost, late, damaged, replaced and unasked answers, another version, a
// dropped connection, and the loader seam.
#include "EmuTestUtil.h"

#include "Clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Requests used only here, next to the shared poll and handshake; the write's effect is read back
// from the system block, so a missing answer can be told from a missing request.
const char* const kVersion = "91 91 91 EE A2 01 00 09 04 00 00 00 08 00 00*8 A6 AA";
const char* const kMasterWrite = "91 91 91 EE A1 01 00 09 05 00 00 00 08 00 50 00 01 00 00 00 00 00 F5 AA";

TEST(EmuFaults, DroppedAnswersAreMissingButTheRequestsAreCarriedOut)
{
    CDeviceEmulator emu;
    // The next two answers are withheld: the write and the first poll get nothing, and the second
    // poll gets the normal reply.
    emu.DropReplies(2);
    EXPECT_TRUE(Exchange(emu, Hex(kMasterWrite)).empty());
    EXPECT_TRUE(Exchange(emu, Hex(kPoll)).empty());
    EXPECT_EQ(ToHex(Exchange(emu, Hex(kPoll))), ToHex(Hex(kPollReply)));
    // All three requests reached the device although only one answer came out.
    EXPECT_EQ(emu.GetRequestCount(), 3u);
    EXPECT_EQ(emu.GetSystemBlock()[84], 0x50);
}

TEST(EmuFaults, LateAnswerComesOnlyWhenTheDeviceClockHasMoved)
{
    CFakeClock clock;
    CDeviceEmulator emu(&clock);
    // With a 500 ms delay the answer is held, and UsUntilReplyDue reports the wait in microseconds
    // (500 ms = 500000).
    emu.SetReplyDelayMs(500);
    EXPECT_TRUE(Exchange(emu, Hex(kPoll)).empty());
    EXPECT_EQ(emu.UsUntilReplyDue(), 500000);
    // At 499000 µs the answer is still 1 ms short, so TakeAll and a zero-timeout WaitReply both
    // get nothing.
    clock.Advance(499000);
    EXPECT_TRUE(TakeAll(emu).empty());
    BYTE buf[64];
    EXPECT_EQ(emu.WaitReply(buf, sizeof buf, 0), 0);
    clock.Advance(1000);
    EXPECT_EQ(ToHex(TakeAll(emu)), ToHex(Hex(kPollReply)));
    // -1 once no held answer is left.
    EXPECT_EQ(emu.UsUntilReplyDue(), -1);

    // Delay 0 brings back answers at once.
    emu.SetReplyDelayMs(0);
    EXPECT_EQ(ToHex(Exchange(emu, Hex(kPoll))), ToHex(Hex(kPollReply)));
}

TEST(EmuFaults, WaitReplyReturnsALateAnswerOnceItIsDue)
{
    CFakeClock clock;
    CDeviceEmulator emu(&clock);
    emu.SetReplyDelayMs(3000);
    const std::vector<BYTE> req = Hex(kPoll);
    emu.Feed(req.data(), req.size());
    // The fake clock moves only when advanced, so another thread advances it while this thread
    // waits; the join comes after the read so the lambda's reference to the clock stays valid.
    std::thread later([&] { clock.Advance(3000000); });
    BYTE buf[128];
    const int n = emu.WaitReply(buf, sizeof buf, -1);
    later.join();
    ASSERT_GT(n, 0);
    EXPECT_EQ(ToHex({buf, buf + n}), ToHex(Hex(kPollReply)));
}

TEST(EmuFaults, CorruptedCheckByteHitsOnlyTheNextAnswer)
{
    CDeviceEmulator emu;
    // The expected answer differs from kPollReply only in the byte before AA, and the second poll
    // shows the corruption has passed.
    emu.CorruptNextReplies();
    EXPECT_EQ(ToHex(Exchange(emu, Hex(kPoll))),
              ToHex(Hex("91 91 91 EE 53 01 00 09 03 00 00 00 1E 00 00*30 B9 AA")));
    EXPECT_EQ(ToHex(Exchange(emu, Hex(kPoll))), ToHex(Hex(kPollReply)));
}

// A device that identifies itself and then fails: the handshake and version reads are answered
// as ever, every other request (a read or a write, carried out all the same) meets the fault.
TEST(EmuFaults, FaultAfterIdentifySparesOnlyTheHandshakeAndTheVersion)
{
    // Each case: the fault, what a poll gets back (empty for nothing), and whether the device asks
    // for the link to be dropped.
    const struct {
        const char* name;
        EEmuAfterIdentify fault;
        const char* pollAnswer;
        bool dropsLink;
    } cases[] = {
        {"silent", EEmuAfterIdentify::Drop, "", false},
        {"garbage", EEmuAfterIdentify::Corrupt, "91 91 91 EE 53 01 00 09 03 00 00 00 1E 00 00*30 B9 AA", false},
        {"dropped link", EEmuAfterIdentify::Disconnect, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDeviceEmulator emu;
        emu.SetFaultAfterIdentify(c.fault);
        EXPECT_EQ(ToHex(Exchange(emu, Hex(kHandshake))), ToHex(Hex(kHandshakeReply)));
        const std::vector<BYTE> version = Exchange(emu, Hex(kVersion));
        // The version answer is 16 frame bytes around 11 version characters, which sit at bytes 14
        // to 24.
        ASSERT_EQ(version.size(), 16u + 11u);
        EXPECT_EQ(std::string(version.begin() + 14, version.begin() + 25), emu.GetVersion());
        // Identifying must not set a drop request.
        EXPECT_FALSE(emu.TakeDropRequest());

        EXPECT_EQ(ToHex(Exchange(emu, Hex(kPoll))), ToHex(Hex(c.pollAnswer)));
        EXPECT_EQ(emu.TakeDropRequest(), c.dropsLink);
        // Only Corrupt answers the write; Drop and Disconnect leave it unanswered.
        EXPECT_EQ(ToHex(Exchange(emu, Hex(kMasterWrite))).empty(), c.fault != EEmuAfterIdentify::Corrupt);
        EXPECT_EQ(emu.GetSystemBlock()[84], 0x50) << "the write is carried out";

        // Setting Answer again restores the normal poll reply, so the fault does not stick.
        emu.SetFaultAfterIdentify(EEmuAfterIdentify::Answer);
        EXPECT_EQ(ToHex(Exchange(emu, Hex(kPoll))), ToHex(Hex(kPollReply)));
    }
}

TEST(EmuFaults, HandMadeAnswersReplaceTheDevicesOwnInTurn)
{
    // Bad answers the program must survive: wrong end byte, length 0xFFFF, channel 10,
    // scene 7, a payload shorter than its field.
    const std::vector<std::vector<BYTE>> bad = {
        Hex("91 91 91 EE 51 01 00 04 00 1F 00 00 00 00 4B AB"),
        Hex("91 91 91 EE 53 01 00 09 03 00 00 00 FF FF 00*4"),
        Hex("91 91 91 EE 53 01 00 04 0A 77 00 00 08 00 00*8 23 AA"),
        Hex("91 91 91 EE 53 01 07 04 00 77 00 00 08 00 00*8 2E AA"),
        Hex("91 91 91 EE 53 01 00 09 04 00 00 00 02 00 4D 50 40 AA"),
    };
    CDeviceEmulator emu;
    // Replacements queue in order: each poll takes the next one, and after the fifth the device's
    // own answer returns.
    for (const auto& b : bad)
        emu.ReplaceNextReply(b);
    for (const auto& b : bad)
        EXPECT_EQ(ToHex(Exchange(emu, Hex(kPoll))), ToHex(b));
    EXPECT_EQ(ToHex(Exchange(emu, Hex(kPoll))), ToHex(Hex(kPollReply)));
}

TEST(EmuFaults, InjectedBytesGoOutAtOnceWithoutARequest)
{
    CFakeClock clock;
    CDeviceEmulator emu(&clock);
    emu.SetReplyDelayMs(1000);  // the delay holds answers, not injected bytes
    emu.InjectRaw(Hex("91 91 91 EE 52"));
    EXPECT_EQ(ToHex(TakeAll(emu)), ToHex(Hex("91 91 91 EE 52")));
    // Injected bytes do not count as a request.
    EXPECT_EQ(emu.GetRequestCount(), 0u);
}

TEST(EmuFaults, AnotherVersionIsReportedCutOrFilledToElevenCharacters)
{
    CDeviceEmulator emu;
    EXPECT_EQ(emu.GetVersion(), "MPEK-QK1.00");
    emu.SetVersion("MPEK-QK2.05");
    EXPECT_EQ(ToHex(Exchange(emu, Hex(kVersion))),
              ToHex(Hex("91 91 91 EE 53 01 00 09 04 00 00 00 0B 00 4D 50 45 4B 2D 51 4B 32 2E 30 35 69 AA")));
    // A short version is padded with blanks to 11 characters; a long one keeps its first 11.
    emu.SetVersion("XY");
    EXPECT_EQ(emu.GetVersion(), "XY         ");
    emu.SetVersion("MPEK-QK1.00-extra");
    EXPECT_EQ(emu.GetVersion(), "MPEK-QK1.00");
}

TEST(EmuFaults, DropConnectionIsTakenOnceAndBreaksAWait)
{
    CDeviceEmulator emu;
    EXPECT_FALSE(emu.TakeDropRequest());
    std::thread dropper([&] {
        // The drop waits until the main thread is blocked in WaitReply, so it breaks a wait rather
        // than coming before one.
        if (WaitForWaitingReader(emu))
            emu.DropConnection();
    });
    BYTE buf[64];
    // -1 marks the dropped link; the 30 s bound only stops a broken test.
    EXPECT_EQ(emu.WaitReply(buf, sizeof buf, 30000), -1);
    dropper.join();
    EXPECT_TRUE(emu.TakeDropRequest());
    // TakeDropRequest clears the request: true once, then false.
    EXPECT_FALSE(emu.TakeDropRequest());
}

TEST(EmuFaults, WaitReplyTimesOutWhenNothingComes)
{
    CDeviceEmulator emu;
    BYTE buf[64];
    // A timeout with nothing due gives 0, while a cancel predicate that returns true gives -1, so
    // cancel and timeout can be told apart.
    EXPECT_EQ(emu.WaitReply(buf, sizeof buf, 20), 0);
    bool cancel = true;
    EXPECT_EQ(emu.WaitReply(buf, sizeof buf, 1000, [&] { return cancel; }), -1);
}

// A loader plugged into the seam: answers firmware steps and sees the raw bytes.
class CEchoLoader : public IEmuFirmwareSide {
public:
    // Every fed byte is kept here, the entry bytes as well as whole frames.
    void OnRawBytes(const BYTE* data, size_t n) override { raw.insert(raw.end(), data, data + n); }
    CEmuOutcome OnFirmwareStep(const CEmuFrame& request) override
    {
        // Records the channel byte of each firmware step, in order.
        steps.push_back(request.Channel());
        CEmuOutcome out;
        out.reply = MakeEmuAck(request);
        out.bDropLink = request.Channel() == 0x36;  // restarts into the loader
        return out;
    }
    std::vector<BYTE> raw;
    std::vector<BYTE> steps;
};

TEST(EmuFaults, PluggedLoaderAnswersFirmwareStepsAndMayLeaveTheLink)
{
    CDeviceEmulator emu;
    CEchoLoader loader;
    emu.SetFirmwareSide(&loader);
    // The entry bytes reach the loader's raw bytes but bring no answer.
    const std::vector<BYTE> entry = Hex("43 11 43 11");
    emu.Feed(entry.data(), entry.size());
    EXPECT_TRUE(TakeAll(emu).empty());
    EXPECT_EQ(ToHex(Exchange(emu, Hex("91 91 91 EE A1 01 00 09 36 00 00 00 10 00 00*16 8F AA"))),
              ToHex(Hex("91 91 91 EE 51 01 00 09 36 00 00 00 00 00 6F AA")));
    EXPECT_EQ(ToHex(loader.steps), ToHex(Hex("36")));
    // 4 entry bytes plus the 32-byte firmware frame.
    EXPECT_EQ(loader.raw.size(), 4u + 32u);
    // The loader's bDropLink for channel 0x36 comes out as the device's drop request.
    EXPECT_TRUE(emu.TakeDropRequest());
    // The loader is a local object, so it is unplugged before it goes out of scope.
    emu.SetFirmwareSide(nullptr);
}

}  // namespace
