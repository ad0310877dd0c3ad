#pragma once

#include "common/TagPreFilterData.h"

#include <cstdint>
#include <functional>
#include <string>

class CFileHeaderDlg;
class CFilterSetupDlg;
class QWidget;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// The hardware pre-filter of a new measurement, edited in the filter settings dialog: the
// dialog opens in its pre-filter layout showing the record, and on OK the record takes the
// conditions, joins, action and the two pre-filter actions back. The pre-filter a recorded
// file's header stores is shown the same way, for viewing only.
class PreFilterSetup {
public:
    // The dialog's inputs from the record (before it is shown), as the editor shows them.
    static void Preset(CFilterSetupDlg& dialog, const TAGPreFilterData& record);
    // The dialog's results into the record (after OK); the record is marked as edited.
    static void Take(const CFilterSetupDlg& dialog, TAGPreFilterData& record);

    // Shows the dialog over the record; true when the operator confirmed it and the record
    // changed. channelFromText reads a channel bound (1-based, 0 when the text names none).
    static bool Edit(TAGPreFilterData& record, const plat::StringTable& strings, plat::IUserPrompt* prompt,
                     QWidget* parent, std::function<std::uint32_t(const std::string&)> channelFromText);

    // Shows the record in the dialog's viewer layout; nothing is taken back.
    static void View(const TAGPreFilterData& record, const plat::StringTable& strings, plat::IUserPrompt* prompt,
                     QWidget* parent);
    // Lets the header dialog's "Show pre-filter" show its header's pre-filter.
    static void OfferView(CFileHeaderDlg& header, const plat::StringTable& strings, plat::IUserPrompt* prompt);

    // A bound as the dialog shows it: no decimals.
    static std::string BoundText(double value);

private:
    // The dialog's inputs from the record in the mode given (editor or viewer).
    static void Load(CFilterSetupDlg& dialog, const TAGPreFilterData& record, int mode);
};
