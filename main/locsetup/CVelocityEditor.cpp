/*
 * Runs CVelocityDlg on a copy of the caller's scheme, either shown to the operator or used unseen
 * for its file reading and writing, and gives it the kernel's channel count each time.
 */
#include "main/locsetup/CVelocityEditor.h"

#include "common/ui/DialogRunner.h"
#include "main/locsetup/CVelocityDlg.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "platform/UserPrompt.h"

bool CVelocityEditor::Edit(VelocityScheme& scheme, std::string& fileName)
{
    CVelocityDlg dialog(env_, parent_);
    dialog.m_nChannels = env_.kernel.H_GetMaxChannel();
    dialog.m_Scheme = scheme;
    dialog.m_SchemePath = fileName;
    // The caller's scheme and file name are written only after OK, so a cancelled edit leaves both
    // untouched.
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    scheme = dialog.m_Scheme;
    fileName = dialog.m_SchemePath;
    return true;
}

bool CVelocityEditor::Load(const std::string& name, VelocityScheme& scheme, std::string& fileName)
{
    CVelocityDlg dialog(env_, parent_);
    dialog.m_nChannels = env_.kernel.H_GetMaxChannel();
    dialog.m_Scheme = scheme;
    if (!dialog.LoadVfg(name, true))
        return false;
    // Reached only when LoadVfg succeeds; a failed read changes nothing for the caller.
    scheme = dialog.m_Scheme;
    fileName = dialog.m_SchemePath;
    return true;
}

bool CVelocityEditor::Save(const std::string& name, const VelocityScheme& scheme)
{
    // A scheme written without the dialog shown has no channels chosen yet.
    CVelocityDlg dialog(env_, parent_);
    dialog.m_nChannels = env_.kernel.H_GetMaxChannel();
    dialog.m_Scheme = scheme;
    return dialog.SaveVfg(name);
}
