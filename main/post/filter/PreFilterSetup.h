#pragma once

#include "common/TagPreFilterData.h"

#include <cstdint>
#include <functional>
#include <string>

class CFilterSetupDlg;
class QWidget;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// The hardware pre-filter of a new measurement, edited in the filter settings dialog: the
// dialog opens in its pre-filter layout showing the record, and on OK the record takes the
// conditions, joins, action and the two pre-filter actions back.
class PreFilterSetup {
public:
    // The dialog's inputs from the record (before it is shown).
    static void Preset(CFilterSetupDlg& dialog, const TAGPreFilterData& record);
    // The dialog's results into the record (after OK); the record is marked as edited.
    static void Take(const CFilterSetupDlg& dialog, TAGPreFilterData& record);

    // Shows the dialog over the record; true when the operator confirmed it and the record
    // changed. channelFromText reads a channel bound (1-based, 0 when the text names none).
    static bool Edit(TAGPreFilterData& record, const plat::StringTable& strings, plat::IUserPrompt* prompt,
                     QWidget* parent, std::function<std::uint32_t(const std::string&)> channelFromText);

    // A bound as the dialog shows it: no decimals.
    static std::string BoundText(double value);
};
