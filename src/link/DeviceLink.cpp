#include "DeviceLink.h"

#include "CKTVCommand.h"
#include "CKTV_Data.h"
#include "CNet_Socket.h"
#include "Clock.h"
#include "FirmwareState.h"
#include "FirmwareUpdate.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "HidHotplugWatcher.h"
#include "SerialLink.h"
#include "UsbLink.h"

#include <algorithm>
#include <cstring>

CDeviceLink::CDeviceLink(CKTVCommand& queue) : m_queue(queue), m_CommWorker(*this) {}

CDeviceLink::~CDeviceLink() { ShutDown(); }

void CDeviceLink::Create(HWND hNotify, IReachability* pReach, const std::atomic<int>* pLinked, Hooks hooks)
{
    if (IsCreated())
        return;
    m_pNet = std::make_unique<CNet_Socket>(pReach);
    m_pNet->SetCommand(&m_queue);
    // The working cadence's wait goes between the poll and its reply (one wake-up for both);
    // the quiet link's longer one after the reply has been read: a reply left unread for the
    // whole wait would tell the window of a change made at the device up to two waits late.
    m_pNet->SetIdleWait([this] { return m_nIdlePauseMs > COMM_POLL_PAUSE_MS ? 0 : m_nIdlePauseMs; });
    m_pNet->SetLinkedQuery([pLinked] { return pLinked && pLinked->load() ? TRUE : FALSE; });
    m_pNet->SetTransferBusyClear(std::move(hooks.clearTransferBusy));
    m_pNet->SetIdentifiedQuery(std::move(hooks.isIdentified));
    m_settled = std::move(hooks.settled);
    m_pNet->SetNotifyWnd(hNotify);
    m_pUsb = std::make_unique<CUsbLink>(m_queue);
    m_pUsb->SetNotifyWnd(hNotify);
    m_pSerial = std::make_unique<CSerialLink>(m_queue, m_SerialPort);
    m_pHotplug = std::make_unique<CHidHotplugWatcher>();
    m_pFirmware = std::make_unique<CFirmwareUpdate>(m_queue, *m_pUsb, *m_pNet);
    m_pFirmware->SetNotifyWnd(hNotify);
    m_pFirmware->SetStartComm(std::move(hooks.startComm));

    for (ILinkTransport* t : {static_cast<ILinkTransport*>(m_pUsb.get()), static_cast<ILinkTransport*>(m_pNet.get()),
                              static_cast<ILinkTransport*>(m_pSerial.get())}) {
        m_transports[t->GetLinkType()] = t;
        t->SetNextSendData([this] { return NextSendData(); });
    }
}

ILinkTransport* CDeviceLink::GetTransport(int nLinkType) const
{
    return nLinkType > 0 && nLinkType < 4 ? m_transports[nLinkType] : nullptr;
}

std::unique_ptr<CSendData> CDeviceLink::NextSendData()
{
    CKTV_Data* scene = m_pScene.load();
    std::unique_ptr<CSendData> item = scene ? scene->GetNextSendData() : nullptr;
    // The scanner answers with the state poll only when nothing is stamped, and it is asked only
    // when the queue is empty: whatever went before has been acknowledged. Between two polls
    // the queue's heads advance by one (the last poll) unless something else went.
    const bool poll = item && IsStatePoll(*item);
    m_bPolled = poll;
    if (poll) {
        const unsigned long long heads = m_queue.GetHeadsRemoved();
        const bool sentSince = heads != m_nSettledHeads + 1;
        m_nIdlePauseMs = m_cadence.OnPoll(sentSince);
        if (m_settled)
            m_settled(heads, sentSince);
        m_nSettledHeads = heads;
    }
    return item;
}

void CDeviceLink::BeginIdentify(int nLinkType, HWND hNotify)
{
    m_queue.RemoveAllSendData();
    if (nLinkType == 2)
        m_queue.SetNotifyWnd(hNotify);
    g_nLinkType = nLinkType;
    ResetFirmwareStep();
    if (nLinkType == 1)
        std::memset(g_byUsbInReport, 0, sizeof(g_byUsbInReport));
}

void CDeviceLink::StartWorker(BOOL bFirmware)
{
    if (g_nLinkType == 3) {
        if (m_pSerial)
            m_pSerial->StartWorker();
        return;
    }
    m_CommWorker.StartWorker(bFirmware);
}

BOOL CDeviceLink::StopWorker(BOOL bFull)
{
    if (m_pSerial)
        m_pSerial->StopWorker();
    if (!m_CommWorker.StopWorker(bFull))
        return FALSE;
    if (m_pNet)
        m_pNet->StartPingThread();
    return TRUE;
}

void CDeviceLink::ShutDown()
{
    if (m_bShutDown || !IsCreated())
        return;
    m_bShutDown = true;
    m_CommWorker.StopWorker(FALSE);
    m_pSerial->StopWorker();
    m_pUsb->UnregisterUsbPath();
    m_pNet->StopPingThread(FALSE);
}

void CDeviceLink::Transact(int nLinkType)
{
    if (ILinkTransport* t = GetTransport(nLinkType))
        t->Transact();
}

void CDeviceLink::UsbTransact() { Transact(1); }

void CDeviceLink::NetTransact() { Transact(2); }

void CDeviceLink::FinishTransact()
{
    if (ILinkTransport* t = GetTransport(g_nLinkType))
        t->FinishTransact();
}

int CDeviceLink::PauseAfterExchangeMs()
{
    const bool polled = m_bPolled;
    m_bPolled = false;
    // The transport waited the idle pause between the poll and its reply.
    if (ILinkTransport* t = GetTransport(g_nLinkType)) {
        const int owed = t->TakeIdlePauseOwedMs();
        if (owed >= 0)
            return owed;
    }
    // The poll has been answered and nothing else waits: the link is idle.
    const bool idle = polled && m_queue.GetSendDataCount() == 0;
    return idle ? m_nIdlePauseMs : COMM_PAUSE_MS;
}

void CDeviceLink::UsbTransactHex()
{
    if (m_pFirmware)
        m_pFirmware->UsbTransactHex();
    else
        Sleep(COMM_IDLE_MS);
}

void CDeviceLink::NetTransactHex()
{
    if (m_pFirmware)
        m_pFirmware->NetTransactHex();
    else
        Sleep(COMM_IDLE_MS);
}
