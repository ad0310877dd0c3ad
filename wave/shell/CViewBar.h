#pragma once

#include <QDockWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "wave/shell/CFrameNumEdit.h"

class CProcMan;
class QSpinBox;
namespace plat {
class StringTable;
}

// The view bar at the left edge of the main frame: per slot the frame number, channel,
// pre-trigger and time of the shown frame, the navigation arrows, the spectrum window and
// map type, the "log" and "full win" switches and the spectral interval; below them the
// correlation switches, the correlation interval and the two correlation read-outs. Controls
// are found by their identifier.
class CViewBar : public QDockWidget {
    Q_OBJECT
public:
    // Identifiers of the controls, per slot where there are two.
    static constexpr int IDC_FRAME[2] = {1000, 1015};
    static constexpr int IDC_CHANNEL[2] = {1005, 1016};
    static constexpr int IDC_PRETRIG[2] = {1007, 1018};
    static constexpr int IDC_TIME[2] = {1010, 1019};
    static constexpr int IDC_FIRST[2] = {1008, 1020};
    static constexpr int IDC_PREVIOUS[2] = {32882, 32773};
    static constexpr int IDC_NEXT[2] = {32878, 32774};
    static constexpr int IDC_LAST[2] = {1014, 1021};
    static constexpr int IDC_WINDOW[2] = {1121, 1120};
    static constexpr int IDC_MAPTYPE[2] = {1130, 1131};
    static constexpr int IDC_LOG[2] = {1031, 1032};
    static constexpr int IDC_FULLWIN[2] = {1035, 1036};
    static constexpr int IDC_SI_BEGIN[2] = {1033, 1029};
    static constexpr int IDC_SI_END[2] = {1025, 1027};
    static constexpr int IDC_SI_BEGIN_SPIN[2] = {1022, 1034};
    static constexpr int IDC_SI_END_SPIN[2] = {1013, 1028};
    static constexpr int IDC_CORR_FULL = 1002;
    static constexpr int IDC_CORR_INTERVAL = 1009;
    static constexpr int IDC_CORR_BEGIN = 1023;
    static constexpr int IDC_CORR_END = 1024;
    static constexpr int IDC_CORR_BEGIN_SPIN = 1011;
    static constexpr int IDC_CORR_END_SPIN = 1012;
    static constexpr int IDC_R_SIGNAL = 1003;
    static constexpr int IDC_R_SPECTRUM = 1004;

    // The least width of an interval, in samples.
    static constexpr std::int32_t MinInterval = 50;

    CViewBar(const plat::StringTable& strings, CProcMan& procMan, QWidget* parent = nullptr);

    QWidget* item(int id) const;
    template <typename T>
    T* item(int id) const
    {
        return qobject_cast<T*>(item(id));
    }
    std::string itemText(int id) const;
    void setItemText(int id, const std::string& text);

    // Whether a new bound is allowed: the end at least MinInterval above the begin and at
    // most n − 1, the begin at least 0 and at least MinInterval below the end.
    static bool IntervalAllowed(bool isBegin, std::int32_t value, std::int32_t begin, std::int32_t end,
                                std::uint32_t n);

    void ResetIntervals();
    void ShowIntervals();
    void SetIntervalRange(int slot, std::int32_t begin, std::int32_t end);
    void SetCorrelRange(std::int32_t begin, std::int32_t end);
    // which: 0 the end, 1 the begin. False (nothing changes) when the rule refuses it.
    bool SetSpectrumInterval(int which, std::int32_t sample, int slot);
    bool SetCorrelInterval(int which, std::int32_t sample);

    // A command of the bar: an arrow, a switch or a box (id as in the table).
    std::function<void(int id)> onCommand;
    // An interval bound moved (slot 0/1, or −1 for the correlation interval).
    std::function<void(int slot)> onIntervalChanged;

private:
    QWidget* BuildSlot(int s);
    QWidget* BuildCorrelation();
    template <typename T>
    T* add(int id, T* control)
    {
        items_[id] = control;
        return control;
    }
    void SpinMoved(int id, int value);
    std::uint32_t ShownSamples(int slot) const;
    std::string IntervalText(int slot, std::int32_t sample, bool shown) const;

    const plat::StringTable& strings_;
    CProcMan& pm_;
    std::map<int, QWidget*> items_;
    bool updating_ = false;
};
