#pragma once

#include "main/graphs/model/ClassStatistics.h"
#include "main/graphs/model/ClusterMap.h"
#include "main/graphs/model/GraphKindState.h"
#include "main/graphs/model/IGraphFrame.h"
#include "main/graphs/model/IGraphHost.h"
#include "main/graphs/model/IGraphKernel.h"
#include "main/graphs/model/IProgressDialog.h"
#include "main/graphs/model/ImpulseSelection.h"
#include "main/graphs/model/LocatedPoints.h"
#include "main/graphs/model/LocationBars.h"
#include "main/graphs/model/LocationGuard.h"
#include "main/graphs/model/LocationLayout.h"
#include "main/graphs/model/LocationViewState.h"
#include "main/graphs/model/RangeWords.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plat {
class StringTable;
}

// The location kinds' data: bars of the linear location, located points and the cluster map
// of the map kinds, the class statistics, clearing, smoothing and the way back. Changes that
// arrive while a smoothing pass serves messages wait until the pass has ended.
class LocationModel {
public:
    struct Services {
        IGraphFrame& frame;
        IGraphKernel& kernel;
        IGraphHost& host;
        IProgressDialog* progress;
        const plat::StringTable& strings;
    };

    LocationModel(Services services, RangeWords& words, const GraphKindState& kind,
                  ImpulseSelection& selection);

    void ResetLocationState();
    void ResetClassStats();
    void ClassifyValue(std::uint32_t value);
    void AddMapPoint(std::int32_t x, std::int32_t y, std::uint32_t value, std::uint32_t n,
                     const std::uint32_t* waves, const std::uint16_t* channels,
                     const std::uint16_t* modules);
    bool UpdateClusterPercent(bool copyToo);
    void MarkMaxBar();
    void RestoreUnsmoothed();
    void RestoreClearedView();
    void UpdateSensorColours();

    // A new layout asked for during a smoothing pass is made when the pass ends; the call
    // then answers 1 at once.
    bool CreateLocalBars(std::uint32_t count, std::int32_t length, std::int32_t resetValue,
                         std::int32_t offset);
    void AddLocalPoint(std::uint32_t bar, std::int32_t value, std::uint32_t n,
                       const std::uint32_t* waves, const std::uint16_t* channels,
                       const std::uint16_t* modules);
    bool PreparePixel(const LocationLayout::Input& input);
    bool CreateLocalbarsOriginal();
    bool CreateLocCounterOriginal();
    bool ClearLocationView();
    bool FitClastMap();

    // Runs a change of the location stores now, or after the smoothing pass under way (the
    // window's handling of a new measurement goes through here).
    void RunWhenIdle(std::function<void()> change) { guard_.RunOrDefer(std::move(change)); }
    bool PassRunning() const { return guard_.Busy(); }

    const LocationBars& Bars() const { return bars_; }
    const ClusterMap& Map() const { return map_; }
    const LocatedPoints& Located() const { return located_; }
    const LocationLayout& Layout() const { return layout_; }
    const ClassStatistics& Classes() const { return classes_; }
    const LocationViewState& View() const { return view_; }
    // The smoothing window's half-width in bars or cells for the next smoothing.
    void SetSmoothingRadius(std::int32_t radius) { view_.radius = radius; }

private:
    bool IsMapKind() const;
    // The share of a map's extent shown beyond each of its edges: at a window's first size it
    // holds a sensor's mark whole.
    static constexpr double kMapMarginShare = 0.04;
    static std::int32_t MapMargin(std::int32_t extent);
    bool IsLinear() const;
    void AddMapPointNow(std::int32_t x, std::int32_t y, std::uint32_t value, const WaveList& waves);
    void AddLocalPointNow(std::uint32_t bar, std::int32_t value, const WaveList& waves);
    // Steps the Y range top (and a non-zero scheme bottom) up to take in v; sets the frame's
    // range when the automatic Y range is on and the top rose.
    void RaiseBarsTop(std::int32_t v);
    bool UpdatePercentNow(bool copyToo);
    bool SmoothBars(const GaussianSmoothing& smoothing, const GaussianSmoothing::Progress& progress);
    bool SmoothMap(const GaussianSmoothing& smoothing, const GaussianSmoothing::Progress& progress);
    std::string SmoothingCaption() const;
    bool SmoothingPass();
    // The saved copy of the bars or the map; the flag follows, a failure is reported.
    bool MakeSavedCopy(bool empty, const std::function<bool()>& make, const char* label,
                       std::size_t bytes);

    Services s_;
    RangeWords& words_;
    const GraphKindState& kind_;
    ImpulseSelection& selection_;
    LocationGuard guard_;
    LocationBars bars_;
    ClusterMap map_;
    LocatedPoints located_;
    LocationLayout layout_;
    ClassStatistics classes_;
    LocationViewState view_;
};
