#pragma once

#include <string>

#include "wave/analysis/CProcMan.h"
#include "wave/files/TextExport.h"

// The map a file of the processing manager shows, described for the spectrogram export:
// its rows and their frequencies (Wigner rows start at 0 Hz, wavelet and Choi-Williams rows
// one step above it), its columns and their time step.
class MapExportSource {
public:
    static TextExport::Map From(const CProcMan& procMan, int f, std::string header);
};
