#include "wave/analysis/StatusBarRecognitionProgress.h"

StatusBarRecognitionProgress::~StatusBarRecognitionProgress()
{
    if (m_pBar && m_bShown)
        m_pBar->End();
}

void StatusBarRecognitionProgress::Begin(int range)
{
    if (!m_pBar)
        return;
    m_pBar->Begin(TextRecognizing, range);
    m_bShown = true;
}

void StatusBarRecognitionProgress::SetPos(int /*position*/)
{
    // The search reports each thickness step once, in order: one step of the bar.
    if (m_pBar && m_bShown)
        m_pBar->Step();
}
