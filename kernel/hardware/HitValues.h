#pragma once

// A hit's values in the units the hardware model converts it to, as the data-file loaders
// keep them in their statistics.
struct HitValues {
    double microVolts = 0;
    double amplitudeDb = 0;
    double energy = 0;       // in the energy unit
    double energySecond = 0; // in the second energy unit
    double rmsDb = 0;
    double rms = 0;          // RMS amplitude in the unit of microVolts
};
