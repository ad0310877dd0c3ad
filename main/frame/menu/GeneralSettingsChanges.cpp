/*
 * Turns the change mask into the refresh steps for one graph window, chosen by its type.
 */
#include "main/frame/menu/GeneralSettingsChanges.h"

GeneralSettingsChanges::WindowSteps GeneralSettingsChanges::ForWindow(int windowType) const
{
    WindowSteps steps;
    steps.colours = Has(kTotalColour);
    // One matching bit is enough: mask 0x10 with type 120 sets just shownChannels and oscChannels.
    steps.shownChannels = Has(kTotalColour | kSpectrumInputs | kOscAutoScale | kLineThickness);
    if (IsSpectrum(windowType)) {
        steps.rebuildSpectrum = Has(kOnlineSpectrum);
        steps.spectrumChannels = Has(kSpectrumInputs);
    }
    if (IsOscilloscope(windowType)) {
        steps.oscChannels = Has(kOscAutoScale);
        steps.oscColours = Has(kRmsOff);
    }
    steps.lengthUnit = Has(kLengthUnit);
    return steps;
}
