#pragma once

#include "main/location/CVelocityMeas.h"

// A velocity scheme with every option on: channels 2 and 5, 6000 to 1000 m/s in 100 bars,
// 1500 mm apart, the attenuation window, an amplitude criterion of -3 dB, a dead time of
// 2000 us and the time of the maximal amplitude.
inline VelocityScheme ExampleVelocityScheme()
{
    VelocityScheme s;
    s.channelA = 2;
    s.channelB = 5;
    s.upperBound = 6000;
    s.lowerBound = 1000;
    s.bars = 100;
    s.d = 1500;
    s.attenuationWindowOn = 1;
    s.ampCheckOn = 1;
    s.ampCheckDb = -3;
    s.deadTimeOn = 1;
    s.deadTimeUs = 2000;
    s.timeReference = 1;
    return s;
}
