#include "ResumeRead.h"

#include "CKTVCommand.h"
#include "CKTV_Data.h"
#include "FrameBuilder.h"
#include "Globals.h"
#include "LinkSession.h"
#include "ResumePlan.h"
#include "SceneImage.h"
#include "ShellGlobals.h"

#include <algorithm>
#include <cstddef>

namespace {

CResumeRead::Image LiveImage() { return CResumeRead::Image(g_Scene, g_Scene + SCENE_IMAGE_SIZE); }

CResumeRead::Image SystemImage() { return CResumeRead::Image(SystemBlockBytes(), SystemBlockBytes() + SYSTEM_BLOCK_SIZE); }

void CopyInto(const CResumeRead::Image& from, BYTE* to, size_t size)
{
    if (from.size() == size)
        std::copy(from.begin(), from.end(), to);
}

}  // namespace

CResumeRead::Image CResumeRead::ModelImage(CKTV_Data* pScene)
{
    CSingleLock lock(g_csComm);
    // Packed into the live image and taken from there; the image itself keeps what the device
    // sent (fields the model does not hold included).
    const Image image = LiveImage();
    if (pScene)
        pScene->PackAll();
    Image bytes(g_Scene + SCENE_NAME_OFFSET + SCENE_NAME_SIZE, g_Scene + SCENE_IMAGE_SIZE);
    std::copy(image.begin(), image.end(), g_Scene);
    const size_t system = bytes.size();
    bytes.insert(bytes.end(), SystemBlockBytes(), SystemBlockBytes() + SYSTEM_BLOCK_SIZE);
    bytes[system + offsetof(SystemBlock, byCurScene)] = 0;
    return bytes;
}

void CResumeRead::Begin()
{
    m_screen = ModelImage();
    m_nDeferredMaps = 0;
    CSingleLock lock(g_csComm);
    m_rawScene = LiveImage();
    m_system = SystemImage();
    if (m_pScene)
        m_pScene->PackAll();
    m_screenScene = LiveImage();
    CopyInto(m_rawScene, g_Scene, SCENE_IMAGE_SIZE);
    m_bOn = true;
}

void CResumeRead::Restore()
{
    m_bOn = false;
    CSingleLock lock(g_csComm);
    if (m_pScene && m_screenScene.size() == size_t(SCENE_IMAGE_SIZE))
        m_pScene->SetFromDevice(m_screenScene.data(), 0);
    CopyInto(m_rawScene, g_Scene, SCENE_IMAGE_SIZE);
    CopyInto(m_system, SystemBlockBytes(), SYSTEM_BLOCK_SIZE);
}

BOOL CResumeRead::Finish(CLinkSession& session)
{
    m_bOn = false;
    // What the device holds, in the model's terms (the model takes it for a moment, on this
    // thread, under the lock: nothing paints it).
    {
        CSingleLock lock(g_csComm);
        m_deviceScene = LiveImage();
        m_deviceSystem = SystemImage();
        if (m_pScene)
            m_pScene->SetFromDevice(g_Scene, 0);
    }
    const Image device = ModelImage();
    const ResumePlan plan = PlanResume(device, m_screen, session.Base(), session.ClosedModel());
    if (!plan.bSame && !(plan.bHoldsKnown && session.MayResume())) {
        Restore();
        return FALSE;
    }
    // The device the link had, only behind: the screen stays and the edits it lacks go to it,
    // one record each, as the change scanner would have sent them.
    {
        CSingleLock lock(g_csComm);
        const bool bSameName = std::equal(g_Scene + SCENE_NAME_OFFSET, g_Scene + SCENE_NAME_OFFSET + SCENE_NAME_SIZE,
                                          m_screenScene.begin() + SCENE_NAME_OFFSET);
        if (m_pScene) {
            m_pScene->SetFromDevice(m_screenScene.data(), 0);
            m_pScene->PackAll();  // over what the device sent: the records to write
        }
        CopyInto(m_system, SystemBlockBytes(), SYSTEM_BLOCK_SIZE);
        for (const ResumeRecord& rec : plan.records)
            m_queue.AddSendData(BuildBlockPacket(rec.nType, rec.nChannel, rec.nRecord));
        for (int cmd : plan.commands)
            m_queue.AddSendData(BuildCommand(cmd, 0));
        if (!bSameName) {
            std::copy(m_screenScene.begin() + SCENE_NAME_OFFSET,
                      m_screenScene.begin() + SCENE_NAME_OFFSET + SCENE_NAME_SIZE, g_Scene + SCENE_NAME_OFFSET);
            m_queue.AddSendData(BuildCommand(SYS_SCENE_NAME, 0));
        }
        // An edit of the live scene renames it "Custom" on the device, as it would have linked;
        // the change scanner does that once the records are out.
        g_bSceneModified = plan.records.empty() ? 0 : 1;
        g_bOnline = 1;
        g_bTransferBusy = 0;
    }
    session.Resumed(device);
    return TRUE;
}

void CResumeRead::TakeDevice()
{
    CSingleLock lock(g_csComm);
    CopyInto(m_deviceScene, g_Scene, SCENE_IMAGE_SIZE);
    CopyInto(m_deviceSystem, SystemBlockBytes(), SYSTEM_BLOCK_SIZE);
}
