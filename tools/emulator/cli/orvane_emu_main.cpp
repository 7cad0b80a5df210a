// orvane-emu: runs the emulated processor as a TCP server on 127.0.0.1, so that the program
// can be pointed at it (device address 127.0.0.1, port as given) without hardware, or on a
// pseudo-terminal that the program opens as its COM port. Its firmware loader takes updates.
//
//   orvane-emu [--port N | --pty] [--blank] [--version TEXT] [--delay MS] [--restart-ms MS]
//              [--band1-gain DB] [--poke WHERE:OFFSET=VALUE]... [--trace]
//
// The processor starts as a device fresh from its factory (speaker types and their crossovers,
// outputs playing, flat equalisers, six named scenes; EmuStartImages.h); --blank starts it with
// the program's own blank start values instead, as the link's tests use it.
//
// --trace prints every frame in the wire-trace line format, seen from the program's side:
// "Sent: <hex>" for a request, "Recv: <hex>" for the emulator's answer.
#include "DeviceEmulator.h"
#include "EmuLoader.h"
#include "EmuProtocol.h"
#include "EmuPtyDoor.h"
#include "EmuTcpServer.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void PrintUsage(const char* argv0)
{
    std::printf("usage: %s [--port N | --pty] [--blank] [--version TEXT] [--delay MS] [--restart-ms MS]\n"
                "          [--band1-gain DB] [--poke WHERE:OFFSET=VALUE]... [--trace]\n"
                "  --port N        TCP port on 127.0.0.1 (default 8899, 0 = any free port)\n"
                "  --pty           serve a pseudo-terminal (a serial line) instead, print its path\n"
                "  --blank         start blank (every output off, zeroed crossovers) instead of as\n"
                "                  a device fresh from its factory\n"
                "  --version TEXT  version text the device reports (default MPEK-QK1.00)\n"
                "  --delay MS      answer every request MS milliseconds late\n"
                "  --restart-ms MS the restart into the firmware loader after each apply step\n"
                "                  takes MS milliseconds (default 1000); nothing listens meanwhile\n"
                "  --band1-gain DB play band 1 of output 1 and of music input 1 at DB (-20..20,\n"
                "                  whole dB), beyond what the program's fields can be set to\n"
                "  --poke WHERE:OFFSET=VALUE\n"
                "                  start with one byte (0..255) set: WHERE is a scene, 0 the live one\n"
                "                  and 1..6 the stored ones (OFFSET 0..4983), or sys for the system\n"
                "                  block (OFFSET 0..123); a value no field of the program can hold\n"
                "                  is how a device that reports one is tried; may be given again\n"
                "  --trace         print every request and answer as hex\n",
                argv0);
}

bool ParseInt(const char* text, int lo, int hi, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < lo || v > hi)
        return false;
    value = int(v);
    return true;
}

void PrintFrame(bool fromHost, const std::vector<BYTE>& frame)
{
    std::printf("%s:", fromHost ? "Sent" : "Recv");
    for (BYTE b : frame)
        std::printf(" %02X", b);
    std::printf("\n");
    std::fflush(stdout);
}

// Band 1's gain code (gain index + 400, 0.1 dB steps, 600 = 0 dB) in the live scene.
void SetBand1Gain(CDeviceEmulator& emu, int db)
{
    std::vector<BYTE> live = emu.GetScene(0);
    const int code = 600 + db * 10;
    for (int at : {EMU_OUTPUT_OFFSET, EMU_MUSIC_OFFSET}) {
        live[size_t(at) + 2] = BYTE(code & 0xFF);
        live[size_t(at) + 3] = BYTE(code >> 8);
    }
    emu.SetScene(0, live);
}

// One byte of the start: "sys:86=150" or "0:2288=150".
struct Poke {
    int nScene = 0;  // -1: the system block
    int nOffset = 0;
    int nValue = 0;
};

bool ParsePoke(const char* text, Poke& poke)
{
    const std::string t = text;
    const size_t colon = t.find(':'), equals = t.find('=');
    if (colon == std::string::npos || equals == std::string::npos || equals < colon)
        return false;
    const std::string where = t.substr(0, colon);
    const bool sys = where == "sys";
    if (!sys && !ParseInt(where.c_str(), 0, EMU_STORED_SCENES, poke.nScene))
        return false;
    if (sys)
        poke.nScene = -1;
    const int size = sys ? EMU_SYSTEM_SIZE : EMU_SCENE_SIZE;
    return ParseInt(t.substr(colon + 1, equals - colon - 1).c_str(), 0, size - 1, poke.nOffset) &&
           ParseInt(t.substr(equals + 1).c_str(), 0, 255, poke.nValue);
}

void ApplyPoke(CDeviceEmulator& emu, const Poke& p)
{
    if (p.nScene < 0) {
        std::vector<BYTE> block = emu.GetSystemBlock();
        block[size_t(p.nOffset)] = BYTE(p.nValue);
        emu.SetSystemBlock(block);
        return;
    }
    std::vector<BYTE> image = emu.GetScene(p.nScene);
    image[size_t(p.nOffset)] = BYTE(p.nValue);
    emu.SetScene(p.nScene, image);
}

}  // namespace

int main(int argc, char** argv)
{
    int port = 8899;
    int delayMs = 0;
    int restartMs = 1000;
    bool trace = false;
    bool pty = false;
    bool blank = false;
    std::string version;
    int band1Db = 0;
    bool band1 = false;
    std::vector<Poke> pokes;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "--port") && hasValue && ParseInt(argv[i + 1], 0, 65535, port)) {
            ++i;
        } else if (!std::strcmp(a, "--delay") && hasValue && ParseInt(argv[i + 1], 0, 600000, delayMs)) {
            ++i;
        } else if (!std::strcmp(a, "--restart-ms") && hasValue && ParseInt(argv[i + 1], 0, 600000, restartMs)) {
            ++i;
        } else if (!std::strcmp(a, "--version") && hasValue) {
            version = argv[++i];
        } else if (!std::strcmp(a, "--band1-gain") && hasValue && ParseInt(argv[i + 1], -20, 20, band1Db)) {
            band1 = true;
            ++i;
        } else if (!std::strcmp(a, "--poke") && hasValue && ParsePoke(argv[i + 1], pokes.emplace_back())) {
            ++i;
        } else if (!std::strcmp(a, "--trace")) {
            trace = true;
        } else if (!std::strcmp(a, "--pty")) {
            pty = true;
        } else if (!std::strcmp(a, "--blank")) {
            blank = true;
        } else {
            PrintUsage(argv[0]);
            return !std::strcmp(a, "--help") ? 0 : 2;
        }
    }

    // A shell may start a background job with SIGINT ignored, and an ignored signal never
    // reaches sigwait. The server thread inherits the mask, so only sigwait below sees them.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CDeviceEmulator emu;
    emu.SetStart(blank ? EEmuStart::Blank : EEmuStart::Factory);
    emu.EnableRequestLog(false);  // nobody reads it here, and the program polls without pause
    if (!version.empty())
        emu.SetVersion(version);
    if (band1)
        SetBand1Gain(emu, band1Db);
    for (const Poke& p : pokes)
        ApplyPoke(emu, p);
    emu.SetReplyDelayMs(delayMs);
    if (trace)
        emu.SetTrace(PrintFrame);

    CEmuLoader loader;
    loader.SetApplyRestartMs(restartMs);
    emu.SetFirmwareSide(&loader);

    int sig = 0;
    if (pty) {
        CEmuPtyDoor door(emu);
        if (!door.Start()) {
            std::fprintf(stderr, "orvane-emu: cannot make a pseudo-terminal: %s\n", std::strerror(errno));
            return 1;
        }
        std::printf("orvane-emu: processor %s on serial line %s (Ctrl+C ends)\n", emu.GetVersion().c_str(),
                    door.GetSlavePath().c_str());
        std::fflush(stdout);
        sigwait(&stopSignals, &sig);
        door.Stop();
    } else {
        CEmuTcpServer server(emu);
        if (!server.Start(port)) {
            std::fprintf(stderr, "orvane-emu: cannot listen on 127.0.0.1:%d: %s\n", port, std::strerror(errno));
            return 1;
        }
        std::printf("orvane-emu: processor %s listening on 127.0.0.1:%d (Ctrl+C ends)\n", emu.GetVersion().c_str(),
                    server.GetPort());
        std::fflush(stdout);
        sigwait(&stopSignals, &sig);
        server.Stop();
    }
    emu.SetFirmwareSide(nullptr);
    return 0;
}
