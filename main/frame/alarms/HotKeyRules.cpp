#include "main/frame/alarms/HotKeyRules.h"

bool IsHotKeyAllowed(std::uint32_t command, const HotKeyState& s)
{
    const bool stopped = s.systemState == 0;
    const bool running = s.systemState == 1;
    const bool reviewable = (s.offline || stopped) && s.replayIdle();
    switch (command) {
    case 32771:
        return stopped && s.newMeasPrepared && s.loginAllowed0 && !s.offline;
    case 32772:
        return running || s.replayRunning;
    case 32773:
    case 32777:
        return !stopped || s.replayRunning || s.replayPaused;
    case 32778:
    case 32863:
    case 32890:
        return !running && s.replayIdle();
    case 32786:
    case 32811:
    case 32817:
    case 32876:
    case 32877:
    case 32897:
    case 32909:
    case 32916:
        return reviewable;
    case 32810:
        return s.replayIdle() && !s.offline && s.loginAllowed0;
    case 32821:
        return reviewable && s.filterViews < 5;
    case 32917:
        return reviewable && s.filterViews < 5 && s.dataFileOpen;
    case 32866:
    case 32868:
    case 32886:
    case 32887:
    case 32938:
        return s.replayIdle();
    case 32869:
        return s.locationLoaded && s.replayIdle();
    case 32885:
        return s.locationLoaded;
    case 32888:
        return s.velocityLoaded && s.replayIdle();
    case 32889:
        return s.velocityLoaded;
    case 32878:
        return s.nextWave;
    case 32882:
        return s.previousWave;
    case 32892:
        return s.waveOutDevices != 0;
    case 32896:
        return s.dataFileOpen || s.oscHeaderFlag;
    case 32899:
        return s.oscFileOpen;
    case 32902:
        return s.sdoState == 1 && !s.oscRecordingFlag && !s.oscFileFlag;
    case 32903:
        return s.sdoState == 0 && running;
    case 32904:
        return s.sdoState == 1 && running;
    case 32920:
        return s.autoThresholdAllowed && !s.dataFileOpen;
    case 32923:
        return s.postRegionWindow;
    case 32937:
        return s.systemType < 2 || s.systemType > 5;
    case 32948:
        return s.replayIdle() && !s.offline && s.loginAllowed1;
    case 32939:
    case 32940:
    case 32950:
    case 32962:
    case 57648:
        return stopped && s.replayIdle();
    case 1423:
        return s.locGroup >= 0 && s.replayIdle() && !s.locGroupIsPicture;
    default:
        return true;
    }
}
