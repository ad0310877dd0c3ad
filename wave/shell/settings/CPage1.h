/*
 * Binds the shared file page to file 0 by handing the base class that index and a table of control
 * ids; the behaviour comes from CWaveletFilePage.
 */
#pragma once

#include "wave/shell/settings/CWaveletFilePage.h"

// The "OSC-1" page of the spectrogram settings sheet.
class CPage1 : public CWaveletFilePage {
public:
    // Entries match the members of Ids by position, so their order must not change.
    static constexpr Ids kIds{1037, 1017, 1041, 1046, 1101, 1092, 1051, 1052, 1053, 1054, 32823, 32825, 1125, 1127,
                              1139, 1018, 1055, 1056, 1062, 1057, 1058, 1064, 1059, 1060, 1065, 1066, 1067, 1097,
                              1096, 1098, 1061, 1063, 1094, 1095, 1093, 1180, 1181, 1179, 1178, 1177, 1099, 1100,
                              1176};
    CPage1(const WaveletSheetContext& sheet, const plat::StringTable& strings, plat::IUserPrompt* prompt)
        : CWaveletFilePage(sheet, strings, prompt, 0, kIds)
    {
    }
};
