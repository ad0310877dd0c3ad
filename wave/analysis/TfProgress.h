#pragma once

#include <cstdint>

// Progress of a map computation for the status bar or a window: the text of the running
// step (a string-table identifier), a bar that moves one step per line, column or sample,
// and a way to stop a long computation.
class TfProgress {
public:
    // String-table identifiers of the step texts.
    static constexpr std::uint32_t TextWavelet = 23;      // "Wait...loading wavelet spectrogram"
    static constexpr std::uint32_t TextChoiWilliams = 24; // "Wait...loading Choi–Williams spectrogram"
    static constexpr std::uint32_t TextWigner = 25;       // "Wait...loading Wigner spectrogram"

    virtual ~TfProgress() = default;
    virtual void Begin(std::uint32_t textId, std::int32_t range) = 0;
    virtual void Step() = 0;
    // The computation is over: the bar goes and the status text returns to "Ready".
    virtual void End() = 0;
    // Asked after every step: true stops the computation there. The map is then left empty
    // and the result says it was cancelled (End is still called).
    virtual bool Cancelled() { return false; }
    // Whether the progress's passes serve the window system's pending events (so that the
    // operator's Escape is heard during a computation) or only draw the progress. A loop over
    // frames that serves them itself between its frames runs each frame's computation
    // without, as its own progress window is the operator's way to stop it. A progress that
    // serves no events ignores this.
    virtual void ServeEvents(bool serve) { static_cast<void>(serve); }

    // Runs a computation's progress without serving events for as long as it lives.
    class ScopedNoServing {
    public:
        explicit ScopedNoServing(TfProgress* progress) : m_pProgress(progress)
        {
            if (m_pProgress)
                m_pProgress->ServeEvents(false);
        }
        ~ScopedNoServing()
        {
            if (m_pProgress)
                m_pProgress->ServeEvents(true);
        }
        ScopedNoServing(const ScopedNoServing&) = delete;
        ScopedNoServing& operator=(const ScopedNoServing&) = delete;

    private:
        TfProgress* m_pProgress;
    };

    // Moves a bar, where there is one, `steps` steps and says whether to stop there; when it
    // says so the bar is already closed.
    static bool Advance(TfProgress* progress, int steps = 1)
    {
        if (!progress)
            return false;
        for (int i = 0; i < steps; ++i)
            progress->Step();
        if (!progress->Cancelled())
            return false;
        progress->End();
        return true;
    }
};
