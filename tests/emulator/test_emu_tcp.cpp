// The TCP door on 127.0.0.1: requests and answers through real sockets, closing on demand,
// reconnecting, the Wi-Fi module restart, and stopping.
#include "EmuTcpServer.h"
#include "EmuTestUtil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {


// The program's side of the link, reduced to a blocking loopback client.
class CTestClient {
public:
    // The socket closes with the client, so a failed test leaves no open connection behind.
    ~CTestClient() { Close(); }

    bool Connect(int port)
    {
        // Any earlier connection is closed first, so one client object can reconnect after the
        // server drops it.
        Close();
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // With the 10 s receive timeout, Recv and SeesEof return instead of hanging when the
        // server sends nothing.
        timeval tv{10, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(uint16_t(port));
        // If socket failed, m_fd is -1, connect fails, and Connect returns false.
        return connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    bool Send(const std::vector<BYTE>& bytes, size_t from = 0, size_t count = SIZE_MAX)
    {
        // By default everything from from to the end is sent; a smaller count sends just a slice,
        // which is how a request is split into pieces.
        count = std::min(count, bytes.size() - from);
        // MSG_NOSIGNAL turns a send to a peer that has closed into a failed return rather than a
        // SIGPIPE that would end the test process.
        return send(m_fd, bytes.data() + from, count, MSG_NOSIGNAL) == ssize_t(count);
    }
    // Exactly n bytes, or fewer when the connection ends or nothing comes for 10 s.
    std::vector<BYTE> Recv(size_t n)
    {
        std::vector<BYTE> out(n);
        size_t got = 0;
        while (got < n) {
            const ssize_t r = recv(m_fd, out.data() + got, n - got, 0);
            // Both 0 (peer closed) and -1 (timeout or error) stop the loop, so a short result
            // tells the test what arrived before the stop.
            if (r <= 0)
                break;
            got += size_t(r);
        }
        out.resize(got);
        return out;
    }
    // The server closed the connection (and sent nothing more).
    bool SeesEof()
    {
        BYTE b;
        // Only an orderly close gives 0. A byte received gives 1 and a timeout gives -1, so both
        // count as no EOF.
        return recv(m_fd, &b, 1, 0) == 0;
    }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

class EmuTcp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose a free port, and GetPort then reports the one it took.
        ASSERT_TRUE(m_server.Start(0));
        ASSERT_GT(m_server.GetPort(), 0);
    }
    // One poll and its answer over the client.
    void ExpectPollAnswered(CTestClient& client)
    {
        ASSERT_TRUE(client.Send(Hex(kPoll)));
        EXPECT_EQ(ToHex(client.Recv(Hex(kPollReply).size())), ToHex(Hex(kPollReply)));
    }

    CDeviceEmulator m_emu;
    CEmuTcpServer m_server{m_emu};
};

TEST_F(EmuTcp, AnswersWholeSplitAndJoinedRequests)
{
    CTestClient client;
    ASSERT_TRUE(client.Connect(m_server.GetPort()));
    ExpectPollAnswered(client);

    const std::vector<BYTE> poll = Hex(kPoll);
    ASSERT_TRUE(client.Send(poll, 0, 7));
    // By this point the first poll has been answered, so the connection has surely been accepted.
    // The second half then goes as a separate send.
    ASSERT_TRUE(m_server.WaitForAcceptCount(1, kWaitMs));
    ASSERT_TRUE(client.Send(poll, 7));
    EXPECT_EQ(ToHex(client.Recv(Hex(kPollReply).size())), ToHex(Hex(kPollReply)));

    std::vector<BYTE> both = Hex(kHandshake);
    both.insert(both.end(), poll.begin(), poll.end());
    ASSERT_TRUE(client.Send(both));
    std::vector<BYTE> expected = Hex(kHandshakeReply);
    const std::vector<BYTE> pollReply = Hex(kPollReply);
    expected.insert(expected.end(), pollReply.begin(), pollReply.end());
    EXPECT_EQ(ToHex(client.Recv(expected.size())), ToHex(expected));

    // The four requests are the first poll, the split poll, the handshake and the joined poll.
    // Entry 1 shows the split poll was logged as one whole request.
    ASSERT_EQ(m_emu.GetRequestCount(), 4u);
    EXPECT_EQ(ToHex(m_emu.GetRequestLog()[1]), ToHex(poll));
}

TEST_F(EmuTcp, ServerSideCloseEndsTheClientAndTheServerAcceptsAgain)
{
    CTestClient client;
    ASSERT_TRUE(client.Connect(m_server.GetPort()));
    ASSERT_TRUE(m_server.WaitForAcceptCount(1, kWaitMs));
    ExpectPollAnswered(client);
    m_server.CloseClient();
    EXPECT_TRUE(client.SeesEof());
    // Waiting for the server to record the close makes the accept count of 2 below depend only on
    // the second connect.
    ASSERT_TRUE(m_server.WaitForClosedCount(1, kWaitMs));

    ASSERT_TRUE(client.Connect(m_server.GetPort()));
    ExpectPollAnswered(client);
    EXPECT_EQ(m_server.GetAcceptCount(), 2);
}

TEST_F(EmuTcp, DeviceDropEndsTheClient)
{
    CTestClient client;
    ASSERT_TRUE(client.Connect(m_server.GetPort()));
    ExpectPollAnswered(client);
    // A drop started from the device side, not the server, must also reach the client as EOF.
    m_emu.DropConnection();
    EXPECT_TRUE(client.SeesEof());
    ASSERT_TRUE(client.Connect(m_server.GetPort()));
    ExpectPollAnswered(client);
}

TEST_F(EmuTcp, WifiResetIsAcknowledgedThenTheModuleRestarts)
{
    CTestClient client;
    ASSERT_TRUE(client.Connect(m_server.GetPort()));
    ASSERT_TRUE(client.Send(Hex("91 91 91 EE A1 01 00 09 41 00 00 00 08 00 00*8 E0 AA")));
    EXPECT_EQ(ToHex(client.Recv(16)), ToHex(Hex("91 91 91 EE 51 01 00 09 41 00 00 00 00 00 18 AA")));
    // After sending its answer the module closes the link, and the emulator counts one Wi-Fi
    // reset.
    EXPECT_TRUE(client.SeesEof());
    EXPECT_EQ(m_emu.GetWifiResetCount(), 1);
}

// After a factory reset the processor restarts: it answers the reset, drops the connection,
// refuses connections while it is away (on the device clock) and then serves its start values.
TEST_F(EmuTcp, FactoryResetIsAcknowledgedThenTheDeviceRestartsWithItsStart)
{
    CFakeClock clock;
    CDeviceEmulator emu(&clock);
    CEmuTcpServer server(emu);
    ASSERT_TRUE(server.Start(0));
    const int port = server.GetPort();
    const std::vector<BYTE> start = emu.GetSystemBlock();
    CTestClient client;
    ASSERT_TRUE(client.Connect(port));
    // This write changes the system block; asserting the change makes the equality after the
    // factory reset prove that start values were restored.
    ASSERT_TRUE(client.Send(Hex("91 91 91 EE A1 01 00 09 05 00 00 00 08 00 50 00 01 00 00 00 00 00 F5 AA")));
    ASSERT_EQ(client.Recv(16).size(), 16u);
    ASSERT_NE(emu.GetSystemBlock(), start);

    ASSERT_TRUE(client.Send(Hex("91 91 91 EE A1 01 00 09 60 00 00 00 08 00 00 00 3C 00 00 00 00 00 FD AA")));
    EXPECT_EQ(ToHex(client.Recv(16)), ToHex(Hex("91 91 91 EE 51 01 00 09 60 00 00 00 00 00 39 AA")));
    EXPECT_TRUE(client.SeesEof());
    EXPECT_EQ(emu.GetSystemBlock(), start);
    // While the restart runs on the fake clock, no connection is accepted at all.
    EXPECT_FALSE(client.Connect(port)) << "a restarting device takes no connection";

    // Time moves only on the fake clock. The server learns of it in its own thread, so the loop
    // below retries the connection for up to kWaitMs.
    clock.Advance(int64_t(CEmuDeviceState::FACTORY_RESTART_MS) * 1000);
    bool back = false;
    for (int i = 0; i < kWaitMs / 10 && !(back = client.Connect(port)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(back);
    ExpectPollAnswered(client);
    // The device comes back on the same port it had before the restart.
    EXPECT_EQ(server.GetPort(), port);
}

// Asked to, the server goes on taking connections while the device restarts and closes each
// at once, unread (a Wi-Fi module whose processor is not up); once the restart is over it
// serves again.
TEST_F(EmuTcp, DuringARestartConnectionsMayBeTakenAndClosedAtOnce)
{
    CFakeClock clock;
    CDeviceEmulator emu(&clock);
    CEmuTcpServer server(emu);
    // With this set, connections during the restart are accepted and closed at once instead of
    // refused, as the connects below show.
    server.SetAcceptWhileRestarting(true);
    ASSERT_TRUE(server.Start(0));
    const int port = server.GetPort();
    CTestClient client;
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.Send(Hex("91 91 91 EE A1 01 00 09 60 00 00 00 08 00 00 00 3C 00 00 00 00 00 FD AA")));
    EXPECT_EQ(client.Recv(16).size(), 16u);
    EXPECT_TRUE(client.SeesEof());

    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(client.Connect(port)) << "the module takes the connection";
        EXPECT_TRUE(client.SeesEof()) << "and closes it";
        EXPECT_EQ(server.GetTurnedAwayCount(), i);
    }
    // Turned-away connections are counted apart from accepted ones, so the accept count stays at
    // the first connection.
    EXPECT_EQ(server.GetAcceptCount(), 1);

    clock.Advance(int64_t(CEmuDeviceState::FACTORY_RESTART_MS) * 1000);
    // The connection that sent the factory reset is the one close recorded so far.
    ASSERT_TRUE(server.WaitForClosedCount(1, kWaitMs));
    // Up again: a connection is served (one made while the last look at the clock was still
    // before the end is turned away; the next is not).
    bool served = false;
    // A connect that races the server's last look at the clock can still be turned away, so each
    // attempt opens a new connection until one gets a poll answered.
    for (int i = 0; i < kWaitMs / 10 && !served; ++i) {
        ASSERT_TRUE(client.Connect(port));
        served = client.Send(Hex(kPoll)) && client.Recv(Hex(kPollReply).size()) == Hex(kPollReply);
        if (!served)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(served);
    // Exactly one more connection was accepted; the retries turned away before it are not counted.
    EXPECT_EQ(server.GetAcceptCount(), 2);
}

TEST_F(EmuTcp, PartialRequestOfAClosedClientDoesNotSpoilTheNextClient)
{
    CTestClient client;
    ASSERT_TRUE(client.Connect(m_server.GetPort()));
    ASSERT_TRUE(client.Send(Hex(kPoll), 0, 12));
    ASSERT_TRUE(m_server.WaitForAcceptCount(1, kWaitMs));
    // The 12 bytes sent are only part of the poll. The next client must not see them joined with
    // its own request.
    client.Close();
    ASSERT_TRUE(m_server.WaitForClosedCount(1, kWaitMs));

    ASSERT_TRUE(client.Connect(m_server.GetPort()));
    ExpectPollAnswered(client);
    // The partial request is never logged, so only the second client's poll is counted.
    EXPECT_EQ(m_emu.GetRequestCount(), 1u);
}

TEST_F(EmuTcp, LateAnswerFollowsTheDeviceClock)
{
    CFakeClock clock;
    CDeviceEmulator emu(&clock);
    CEmuTcpServer server(emu);
    ASSERT_TRUE(server.Start(0));
    emu.SetReplyDelayMs(2000);
    CTestClient client;
    ASSERT_TRUE(client.Connect(server.GetPort()));
    ASSERT_TRUE(client.Send(Hex(kPoll)));
    // The request is surely in before the clock moves, so the 2000 ms delay is measured from a
    // time before the advance.
    ASSERT_TRUE(emu.WaitForRequests(1, kWaitMs));
    clock.Advance(2000000);
    EXPECT_EQ(ToHex(client.Recv(Hex(kPollReply).size())), ToHex(Hex(kPollReply)));
}

TEST_F(EmuTcp, StopEndsTheClientAndFreesThePort)
{
    CTestClient client;
    ASSERT_TRUE(client.Connect(m_server.GetPort()));
    ASSERT_TRUE(m_server.WaitForAcceptCount(1, kWaitMs));
    const int port = m_server.GetPort();

    CEmuTcpServer second(m_emu);
    // The first server still holds the port, so a second bind to it fails.
    EXPECT_FALSE(second.Start(port));  // taken

    m_server.Stop();
    EXPECT_FALSE(m_server.IsRunning());
    EXPECT_TRUE(client.SeesEof());
    // A second Stop on a server that has already stopped is allowed.
    m_server.Stop();
    // The stopped server has released its port, so another server can bind it.
    EXPECT_TRUE(second.Start(port));
    second.Stop();
}

}  // namespace
