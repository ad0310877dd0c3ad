#pragma once

#include <QPointer>

#include <array>
#include <functional>

#include "wave/analysis/IProcManViews.h"
#include "wave/shell/datawnd/CCorrelWnd.h"
#include "wave/shell/datawnd/COscWnd.h"
#include "wave/shell/datawnd/CSpectrumViewWnd.h"
#include "wave/shell/datawnd/CWaveletWnd.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"

class QMdiArea;

// The data windows of the two files and their correlation, made on first use on a grid of
// thirds of the MDI area (file 0 on the top row, file 1 on the middle one, the two
// correlation windows below), and fed from the processing manager.
class DataWindowSet : public IProcManViews {
public:
    DataWindowSet(QMdiArea* mdi, const DataWindowContext& context);
    ~DataWindowSet() override;

    DataWindowContext& Context() { return m_context; }

    // Makes the file's three windows (once) and sets their axes for its current frame.
    bool CreateDataWindows(int f);
    bool CreateCorrelWindows();
    // After a frame of the file was processed: signal, spectrum and (if both files hold
    // waveforms) the correlations shown again.
    void FrameShown(int f);
    void SpectrumShown(int f);
    void CorrelationShown(int which);
    // The file was closed: its windows and the correlation windows cleared (they stay open).
    void FileCleared(int f);
    // The signal, spectrum and map windows' captions say what the file shows now: a frame,
    // the average of its selected frames (and of their maps), or a spectrum file's average
    // of several frames.
    void ApplySlotCaptions(int f);
    // The file's signal and spectrum shown again, with the profiles of the cross sections.
    void RedrawFileViews(int f);

    COscWnd* Osc(int f) const { return m_osc[static_cast<std::size_t>(f)]; }
    CSpectrumViewWnd* Spectrum(int f) const { return m_spectrum[static_cast<std::size_t>(f)]; }
    CWaveletWnd* Map(int f) const { return m_map[static_cast<std::size_t>(f)]; }
    CCorrelWnd* Correl(int which) const { return which == 0 ? m_correl : m_correlInterval; }
    void ForEach(const std::function<void(CMyWnd&)>& action) const;

    // IProcManViews.
    bool HasMapWindow(int f) override;
    void UpdateMapAxes(int f) override;
    void RedrawMap(int f) override;
    void ClearMap(int f) override;
    void InvalidateMap(int f) override;
    void RedrawSpectrum(int f) override;
    void SetMapMarkers(int f, std::int32_t time1, std::int32_t time2) override;

private:
    template <typename W>
    W* Make(int f, std::uint32_t captionId, std::uint32_t failureId, const QRect& at);
    std::string Prefixed(int f, std::uint32_t id) const;
    // The file's number and, while its signal (or spectrum) window shows an average, how
    // many frames that is made of.
    std::string SlotPrefix(int f, bool signal) const;
    // The file's number and, while its map is an average, how many frames it is made of.
    std::string MapPrefix(int f) const;
    void ApplyMapCaptions(int f);

    QMdiArea* m_pMdi;
    DataWindowContext m_context;
    std::array<QPointer<COscWnd>, 2> m_osc;
    std::array<QPointer<CSpectrumViewWnd>, 2> m_spectrum;
    std::array<QPointer<CWaveletWnd>, 2> m_map;
    QPointer<CCorrelWnd> m_correl;
    QPointer<CCorrelWnd> m_correlInterval;
};
