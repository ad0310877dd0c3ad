/*
 * Builds the set-up dialogs over one shared environment and passes cluster legend reads and writes
 * straight to the frame's graph services.
 */
#include "main/frame/app/FrameLocSetup.h"

#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/desktop/FrameGraphServices.h"
#include "main/datafiles/SorvikStrings.h"

// Members are built in the header's order: m_env takes the addresses of members declared before
// it, and the editors after it take m_env, so keep that order.
FrameLocSetup::FrameLocSetup(CMainApp& app, FrameGraphServices& graphs, QWidget* parent)
    : m_kernel(app.Kernel())
    , m_host(app.Prompts(), parent)
    , m_atten(app)
    , m_legend(graphs)
    , m_pack(sorvikStrings(), app.Prompt(), parent,
             [&app] {
                 // Looked up at each call; with no hardware object the unit is 0.
                 const COrvaneHard* hard = app.Kernel().GetHardPtr();
                 return hard != nullptr ? static_cast<int>(hard->GetLengthUnit()) : 0;
             })
    , m_env{m_kernel, m_host, sorvikStrings(), app.Prompt(), &m_atten, &m_pack, &m_legend}
    , m_details3D(m_env, parent)
    , m_setup(m_env, LocDetailsEditors{.volume3D = &m_details3D}, {}, parent)
    , m_filter(m_env, parent)
    , m_velocity(m_env, parent)
{
}

ClusterMapSettings FrameLocSetup::GraphLegend::ClusterLegend() const
{
    // Asked anew each time: no copy is kept here to go stale.
    return m_graphs.ClusterSettings();
}

void FrameLocSetup::GraphLegend::SetClusterLegend(const ClusterMapSettings& legend)
{
    m_graphs.SetClusterSettings(legend);
}
