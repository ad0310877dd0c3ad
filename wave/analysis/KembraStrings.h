#pragma once

#include "platform/StringTable.h"

// The waveform program's string table (resources/strings/kembra.tsv).
const plat::StringTable& kembraStrings();
