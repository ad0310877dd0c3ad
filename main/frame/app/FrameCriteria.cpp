#include "main/frame/app/FrameCriteria.h"

#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/heads/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/post/criteria/CAmpCriterionDlg.h"
#include "platform/UserPrompt.h"

FrameCriteria::FrameCriteria(CMainApp& app, CMainFrame& frame) : m_app(app), m_frame(frame)
{
    m_stateOwner = frame.AddStateOwner([this] { RestoreState(); }, [this] { SaveState(); });
    Publish();
}

FrameCriteria::~FrameCriteria()
{
    m_frame.RemoveStateOwner(m_stateOwner);
}

void FrameCriteria::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(kAmpCriterion, [this] { OnAmpCriterion(); });
}

void FrameCriteria::OnAmpCriterion()
{
    CAmpCriterionDlg dialog(sorvikStrings(), &m_app.Prompt(), &m_frame);
    TAG_AMP_CRITERION criterion = m_ampCriterion.Criterion();
    dialog.SetSettings(criterion);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    dialog.GetSettings(criterion);
    m_ampCriterion.SetCriterion(criterion);
    Publish();
    if (m_frame.IsReplaying() && criterion.shown != 0 && locationInUse && locationInUse() && reloadDataFile)
        reloadDataFile();
}

void FrameCriteria::RestoreState()
{
    std::uint32_t length = 0;
    const std::uint8_t* block = m_app.Kernel().GetBlockPtr_T(AmpCriterionRecord::CFG_BLOCK_AMP_CRITERION, &length);
    if (block != nullptr)
        m_ampCriterion.Read(std::vector<std::uint8_t>(block, block + length));
    else
        m_ampCriterion.Read(std::nullopt);
    Publish();
}

void FrameCriteria::SaveState()
{
    CKernel& kernel = m_app.Kernel();
    kernel.RemoveBlock(AmpCriterionRecord::CFG_BLOCK_AMP_CRITERION);
    const std::vector<std::uint8_t> bytes = m_ampCriterion.Block();
    kernel.UpdateConfigBlock(AmpCriterionRecord::CFG_BLOCK_AMP_CRITERION, bytes.data(),
                             static_cast<std::uint32_t>(bytes.size()));
}

void FrameCriteria::Publish()
{
    m_frame.Services().SetAmpCriterion(m_ampCriterion.Criterion());
}
