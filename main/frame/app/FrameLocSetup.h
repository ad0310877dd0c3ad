#pragma once

#include "main/locsetup/CVelocityEditor.h"
#include "main/locsetup/LocFilterEditor.h"
#include "main/locsetup/LocSetupEditor.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/frame/app/MainAppAttenTable.h"
#include "main/frame/app/ProgramLocSetupHost.h"
#include "main/locsetup/model/CKernelLocSetupView.h"
#include "main/locsetup/model/IClusterLegendHost.h"
#include "main/post/filter/LocationPackEditor.h"
#include "main/view3d/details/Details3DEditor.h"

class CMainApp;
class FrameGraphServices;
class QWidget;

// The location set-up as the running program holds it, once, beside its location manager:
// the set-up dialog is the manager's configuration editor (EditLocalCfg, NewLocation,
// OpenLocation), the filter dialog its filter editor (FilterGroup) and the velocity scheme
// dialog its velocity editor. They work over the application's kernel, attenuation table,
// file prompts and message boxes, and over the program's one cluster legend, the one the
// location maps read through the frame's graph services.
class FrameLocSetup {
public:
    FrameLocSetup(CMainApp& app, FrameGraphServices& graphs, QWidget* parent);
    FrameLocSetup(const FrameLocSetup&) = delete;
    FrameLocSetup& operator=(const FrameLocSetup&) = delete;

    ILocConfigEditor& ConfigEditor() { return m_setup; }
    ILocFilterEditor& FilterEditor() { return m_filter; }
    IVelocityEditor& VelocityEditor() { return m_velocity; }

    // What the scheme dialogs of other folders are made over, and how they join the set-up's
    // Details and Select buttons.
    LocSetupEnvironment& Environment() { return m_env; }
    void SetSchemeEditors(const LocDetailsEditors& details, const LocSelectEditors& select)
    {
        m_setup.SetSchemeEditors(details, select);
    }
    // The pulse-pack dialog behind the options' "Parameters" button (the program's own
    // unless replaced).
    void SetPulsePackEditor(IPulsePackEditor* editor) { m_env.pulsePack = editor; }

private:
    // The legend the maps read (IGraphHost::ClusterSettings), replaced by the set-up.
    class GraphLegend final : public IClusterLegendHost {
    public:
        explicit GraphLegend(FrameGraphServices& graphs) : m_graphs(graphs) {}
        ClusterMapSettings ClusterLegend() const override;
        void SetClusterLegend(const ClusterMapSettings& legend) override;

    private:
        FrameGraphServices& m_graphs;
    };

    CKernelLocSetupView m_kernel;
    ProgramLocSetupHost m_host;
    MainAppAttenTable m_atten;
    GraphLegend m_legend;
    LocationPackEditor m_pack;
    LocSetupEnvironment m_env;
    // The spatial schemes' details (volume, the picture's 3-D model, free sphere and cylinder).
    Details3DEditor m_details3D;
    LocSetupEditor m_setup;
    LocFilterEditor m_filter;
    CVelocityEditor m_velocity;
};
