#pragma once

class IAlarmKernel;

namespace plat {
class ISoundPlayer;
}

// The alarm sound switch of the menu: on at start when a sound output device exists, and
// handed to the kernel at once and after every toggle.
class CAlarmSoundSwitch {
public:
    CAlarmSoundSwitch(IAlarmKernel& kernel, const plat::ISoundPlayer& player);

    void OnSound();
    bool IsOn() const { return m_bSoundOn != 0; }
    // The menu item is enabled only with an output device.
    bool IsEnabled() const { return m_nWaveOutDevices != 0; }
    int WaveOutDevices() const { return m_nWaveOutDevices; }

private:
    IAlarmKernel& kernel_;
    int m_nWaveOutDevices;
    int m_bSoundOn;
};
