/*
 * Sets the alarm sound switch and passes its state on to the kernel.
 */
#include "main/frame/alarms/CAlarmSoundSwitch.h"

#include "main/frame/alarms/IAlarmKernel.h"
#include "platform/SoundPlayer.h"

// m_nWaveOutDevices is declared before m_bSoundOn, which reads it here; swapping the two
// declarations would make it read an unset value.
CAlarmSoundSwitch::CAlarmSoundSwitch(IAlarmKernel& kernel, const plat::ISoundPlayer& player)
    : kernel_(kernel), m_nWaveOutDevices(player.hasOutputDevice() ? 1 : 0), m_bSoundOn(m_nWaveOutDevices != 0 ? 1 : 0)
{
    kernel_.H_SetSound(m_bSoundOn);
}

void CAlarmSoundSwitch::OnSound()
{
    m_bSoundOn = m_bSoundOn ? 0 : 1;
    kernel_.H_SetSound(m_bSoundOn);
}
