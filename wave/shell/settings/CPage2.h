/*
 * Binds the shared file page to file 1 in the same way, with its own control ids.
 */
#pragma once

#include "wave/shell/settings/CWaveletFilePage.h"

// The "OSC-2" page of the spectrogram settings sheet.
class CPage2 : public CWaveletFilePage {
public:
    // An id has meaning only within its page: 1101 is the fifth entry in CPage1's table but the
    // last but one here.
    static constexpr Ids kIds{1038, 1039, 1102, 1103, 1105, 1106, 1112, 1113, 1115, 1114, 32822, 32826, 1128, 1126,
                              1140, 1141, 1153, 1154, 1155, 1156, 1157, 1158, 1159, 1160, 1161, 1174, 1175, 1099,
                              1172, 1173, 1164, 1165, 1162, 1163, 1166, 1171, 1070, 1069, 1071, 1072, 1100, 1101,
                              1170};
    CPage2(const WaveletSheetContext& sheet, const plat::StringTable& strings, plat::IUserPrompt* prompt)
        : CWaveletFilePage(sheet, strings, prompt, 1, kIds)
    {
    }
};
