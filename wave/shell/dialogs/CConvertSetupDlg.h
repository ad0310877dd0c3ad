#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "common/ui/DialogBase.h"

// The WAV conversion's setup: the source waveform file, the name pattern of the WAV files,
// the rate written into them, the loudness (a gain or normalising each frame), and Play for
// one frame.
class CConvertSetupDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_SOURCE = 1012;
    static constexpr int IDC_SOURCE_BROWSE = 1013;
    static constexpr int IDC_PATTERN = 1014;
    static constexpr int IDC_PATTERN_BROWSE = 1015;
    static constexpr int IDC_RATE = 1016;
    static constexpr int IDC_GAIN = 1017;
    static constexpr int IDC_NORMALIZE = 1018;
    static constexpr int IDC_PLAY = 1116;
    static constexpr int IDC_FRAME = 1118;

    CConvertSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent = nullptr);

    std::function<bool(std::filesystem::path& path, bool open, std::uint32_t filterId, std::uint32_t extensionId)>
        browse;
    std::function<void(const CConvertSetupDlg&)> play;

    void OnSourceBrowse();
    void OnPatternBrowse();
    void OnNormalize();
    void OnPlay();
    void onOK() override;

    std::filesystem::path SourcePath() const { return m_Source; }
    std::filesystem::path PatternPath() const { return m_Pattern; }
    std::uint32_t RateHz() const;
    // The gain, or 0 when each frame is normalised.
    std::uint32_t Gain() const { return m_bNormalize ? 0u : static_cast<std::uint32_t>(m_nGain); }
    std::int64_t FrameNumber() const { return m_nFrame; }

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    std::int32_t m_nRate = 3;
    std::int32_t m_nGain = 1;
    int m_bNormalize = 0;
    std::filesystem::path m_Source;
    std::filesystem::path m_Pattern;
    std::uint32_t m_nFrame = 1;
};
