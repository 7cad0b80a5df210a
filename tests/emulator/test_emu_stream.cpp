// Requests arriving cut anywhere, joined, behind garbage, or with a length the device cannot
// hold; and the request log that end-to-end tests compare against.
#include "EmuTestUtil.h"

#include <gtest/gtest.h>

#include <thread>

namespace {


TEST(EmuStream, RequestFedOneByteAtATimeIsAnsweredOnceWhenComplete)
{
    CDeviceEmulator emu;
    const std::vector<BYTE> req = Hex(kPoll);
    for (size_t i = 0; i + 1 < req.size(); ++i) {
        emu.Feed(&req[i], 1);
        // Every prefix short of the whole request must leave the reply queue empty; the answer may
        // appear only once the final byte is fed, so a frame is never answered from a guessed
        // length.
        ASSERT_TRUE(TakeAll(emu).empty()) << "answered after byte " << i;
    }
    emu.Feed(&req.back(), 1);
    EXPECT_EQ(ToHex(TakeAll(emu)), ToHex(Hex(kPollReply)));
}

TEST(EmuStream, TwoRequestsInOneWriteAreBothAnsweredInOrder)
{
    CDeviceEmulator emu;
    std::vector<BYTE> both = Hex(kHandshake);
    const std::vector<BYTE> poll = Hex(kPoll);
    both.insert(both.end(), poll.begin(), poll.end());
    emu.Feed(both.data(), both.size());
    BYTE buf[256];
    // Each take returns one answer only.
    const size_t n1 = emu.TakeReply(buf, sizeof buf);
    EXPECT_EQ(ToHex({buf, buf + n1}), ToHex(Hex(kHandshakeReply)));
    const size_t n2 = emu.TakeReply(buf, sizeof buf);
    EXPECT_EQ(ToHex({buf, buf + n2}), ToHex(Hex(kPollReply)));
    // Once both answers are taken the queue is empty and TakeReply returns 0 rather than blocking.
    EXPECT_EQ(emu.TakeReply(buf, sizeof buf), 0u);
}

TEST(EmuStream, GarbageAndPaddingAroundRequestsAreSkipped)
{
    struct Case {
        const char* name;
        const char* before;
    };
    const Case cases[] = {
        {"noise", "00 FF 13 AA"},
        {"broken preamble", "91 91 EE 91 EE 91 12"},
        {"four 0x91 before the sync", "91"},
        {"zero padding of a previous report", "00*40"},
    };
    // Each case gets a fresh emulator, so no state left by one case's garbage can help or spoil
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDeviceEmulator emu;
        std::vector<BYTE> bytes = Hex(c.before);
        const std::vector<BYTE> req = Hex(kPoll);
        bytes.insert(bytes.end(), req.begin(), req.end());
        // Forty zero bytes also follow the request, so padding after a frame must be skipped as
        // well as padding before it.
        bytes.insert(bytes.end(), 40, 0);
        emu.Feed(bytes.data(), bytes.size());
        EXPECT_EQ(ToHex(TakeAll(emu)), ToHex(Hex(kPollReply)));
        ASSERT_EQ(emu.GetRequestCount(), 1u);
        // The log keeps the request alone, without the bytes skipped around it.
        EXPECT_EQ(ToHex(emu.GetRequestLog()[0]), ToHex(req));
    }
}

TEST(EmuStream, PreambleInsideAPayloadDoesNotRestartTheFrame)
{
    CDeviceEmulator emu;
    // The payload holds a whole preamble, 91 91 91 EE. The frame is answered only because the
    // parser counts the 8 declared bytes and does not start a new frame at the inner preamble.
    EXPECT_EQ(ToHex(Exchange(emu, Hex("91 91 91 EE A1 01 00 09 05 00 00 00 08 00 91 91 91 EE 00 00 00 00 DB AA"))),
              ToHex(Hex("91 91 91 EE 51 01 00 09 05 00 00 00 00 00 5C AA")));
    const std::vector<BYTE> sys = emu.GetSystemBlock();
    // The 8 payload bytes, preamble included, are expected at bytes 84 to 91 of the system block,
    // so the write really took effect.
    EXPECT_EQ(ToHex({sys.begin() + 84, sys.begin() + 92}), ToHex(Hex("91 91 91 EE 00 00 00 00")));
}

TEST(EmuStream, OverlongLengthIsRejectedAtOnceAndTheNextRequestIsServed)
{
    CDeviceEmulator emu;
    // Declared length 0xFFFF: the device answers 'R' after the header instead of waiting.
    EXPECT_EQ(ToHex(Exchange(emu, Hex("91 91 91 EE A2 01 00 09 03 00 00 00 FF FF"))),
              ToHex(Hex("91 91 91 EE 52 01 00 09 03 00 00 00 00 00 59 AA")));
    // The eight zeros that follow the rejected header must be treated as garbage, not as its body,
    // or the poll after them would be misread.
    EXPECT_EQ(ToHex(Exchange(emu, Hex(std::string("00*8 ") + kPoll))), ToHex(Hex(kPollReply)));
    // Only complete requests are logged.
    ASSERT_EQ(emu.GetRequestCount(), 1u);
}

TEST(EmuStream, RejectedRequestsAreLoggedByteForByte)
{
    CDeviceEmulator emu;
    // This request is 8 bytes long and complete, but it is answered with a reject; it must still
    // appear in the log exactly as sent.
    const std::vector<BYTE> bad = Hex("91 91 91 EE A2 01 00 09 03 00 00 00 08 00 00*8 A0 AA");
    const std::vector<BYTE> good = Hex(kHandshake);
    emu.Feed(bad.data(), bad.size());
    emu.Feed(good.data(), 5);
    // The handshake fed in two pieces is logged as one entry, not two.
    emu.Feed(good.data() + 5, good.size() - 5);
    const auto log = emu.GetRequestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(ToHex(log[0]), ToHex(bad));
    EXPECT_EQ(ToHex(log[1]), ToHex(good));
    emu.ClearRequestLog();
    EXPECT_EQ(emu.GetRequestCount(), 0u);
    emu.EnableRequestLog(false);
    // With logging off, requests are still answered; they are just not recorded.
    EXPECT_FALSE(Exchange(emu, good).empty());
    EXPECT_EQ(emu.GetRequestCount(), 0u);
}

TEST(EmuStream, ResetStreamForgetsAPartialRequestAndUndeliveredAnswers)
{
    CDeviceEmulator emu;
    const std::vector<BYTE> req = Hex(kPoll);
    emu.Feed(req.data(), req.size());          // answered, not taken
    emu.Feed(req.data(), 10);                  // half of the next one
    emu.ResetStream();
    EXPECT_TRUE(TakeAll(emu).empty());
    // After the reset these bytes have no preamble in front of them, so they are dropped instead
    // of completing the old frame.
    emu.Feed(req.data() + 10, req.size() - 10);  // the rest alone is garbage now
    EXPECT_TRUE(TakeAll(emu).empty());
    EXPECT_EQ(ToHex(Exchange(emu, req)), ToHex(Hex(kPollReply)));
}

TEST(EmuStream, WaitForRequestsSeesRequestsFedByAnotherThread)
{
    CDeviceEmulator emu;
    // With no requests seen and a timeout of 0, the wait returns false at once.
    EXPECT_FALSE(emu.WaitForRequests(1, 0));
    const std::vector<BYTE> req = Hex(kPoll);
    std::thread host([&] {
        emu.Feed(req.data(), req.size());
        emu.Feed(req.data(), req.size());
    });
    // The wait must observe both Feed calls made on the other thread; 10 s only bounds a failure.
    EXPECT_TRUE(emu.WaitForRequests(2, 10000));
    host.join();
    EXPECT_EQ(emu.GetRequestCount(), 2u);
}

}  // namespace
