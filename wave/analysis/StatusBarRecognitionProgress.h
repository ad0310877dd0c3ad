#pragma once

#include "wave/analysis/ModeRecognizer.h"
#include "wave/analysis/TfProgress.h"

#include <cstdint>

// The batch recognition's progress on the status bar: the bar of the map computations,
// one step per thickness step, with "Auto recognizing process..." as the step text. The
// bar goes (and the status text returns to "Ready") when this object ends, if the search
// got as far as starting it.
class StatusBarRecognitionProgress : public RecognitionProgress {
public:
    static constexpr std::uint32_t TextRecognizing = 59394; // "Auto recognizing process..."

    explicit StatusBarRecognitionProgress(TfProgress* bar) : m_pBar(bar) {}
    ~StatusBarRecognitionProgress() override;
    StatusBarRecognitionProgress(const StatusBarRecognitionProgress&) = delete;
    StatusBarRecognitionProgress& operator=(const StatusBarRecognitionProgress&) = delete;

    void Begin(int range) override;
    void SetPos(int position) override;

private:
    TfProgress* m_pBar;
    bool m_bShown = false;
};
