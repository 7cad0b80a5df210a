/*
 * Keeps application objects as a stack: each constructor makes itself current and remembers the
 * one before, and the destructor restores that one if it is still current. RunProgram calls
 * InitInstance, then either Shutdown at once or Run, which runs the Qt loop and then calls
 * Shutdown. Shutdown destroys the remaining main window and ends in ExitInstance, which closes
 * documents, frees templates and returns the loop's code.
 */
#include "CWinApp.h"

#include "CMultiDocTemplate.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <utility>

namespace {
CWinApp* g_pApp = nullptr;  // user-interface thread
}

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName ? lpszAppName : ""), m_pPrevApp(g_pApp)
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    m_templates.clear();
    if (g_pApp == this)
        g_pApp = m_pPrevApp;
}

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance()
{
    CloseAllDocuments();
    m_templates.clear();
    return m_nExitCode;
}

int CWinApp::Run()
{
    m_nExitCode = QCoreApplication::exec();
    return Shutdown();
}

int CWinApp::Shutdown()
{
    // Forgotten first, so its WM_DESTROY does not ask a loop that has ended to end.
    CWnd* pMain = std::exchange(m_pMainWnd, nullptr);
    if (pMain && pMain->GetSafeHwnd())
        pMain->DestroyWindow();
    return ExitInstance();
}

int CWinApp::RunProgram()
{
    if (!InitInstance())
        return Shutdown();
    return Run();
}

void CWinApp::SetCommandLine(int argc, char** argv)
{
    m_lpCmdLine.clear();
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            m_lpCmdLine += ' ';
        m_lpCmdLine += argv[i];
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) const
{
    CString word;
    auto take = [&] {
        if (word.size() > 1 && (word[0] == '/' || word[0] == '-')) {
            CString flag = word.substr(1);
            // Flags match whatever their case after the leading slash or dash; a lone "/" or "-"
            // fails the size check.
            std::transform(flag.begin(), flag.end(), flag.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            if (flag == "embedding" || flag == "automation")
                rCmdInfo.m_bShowSplash = FALSE;
        }
        word.clear();
    };
    // Splitting on single spaces makes runs of blanks produce empty words, which take ignores; the
    // final take handles the last word.
    for (char c : m_lpCmdLine) {
        if (c == ' ')
            take();
        else
            word += c;
    }
    take();
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) { m_pszRegistryKey = lpszRegistryKey ? lpszRegistryKey : ""; }

void CWinApp::AddDocTemplate(CMultiDocTemplate* pTemplate)
{
    if (pTemplate)
        m_templates.emplace_back(pTemplate);
}

void CWinApp::CloseAllDocuments()
{
    for (auto& t : m_templates)
        t->CloseAllDocuments();
}
