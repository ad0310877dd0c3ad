#pragma once

#include <cstdint>

// Where a channel sits: its line, its number (straight through from 1, or on its board), its
// radio-module number (0: not a radio channel), its board and the board's kind (0 and 1 lines,
// 2 to 5 boards).
struct ChannelBoardInfo {
    std::uint16_t line = 0;
    std::uint16_t number = 0;
    std::uint16_t radio = 0;
    std::uint32_t board = 0;
    std::uint32_t kind = 0;
};

// What the channel panel and the view bar ask of the kernel about the channels.
class IChannelKernel {
public:
    virtual ~IChannelKernel() = default;

    virtual std::uint32_t GetMaxChannel() const = 0;
    virtual std::uint32_t GetMaxBoard() const = 0;
    // The number of channels of the channel's board; 0 for a channel beyond the configuration
    // (info then unchanged).
    virtual std::uint32_t GetChanBoard(std::uint32_t channel, ChannelBoardInfo& info) const = 0;
    // Channels are numbered straight through, not by board.
    virtual bool IsSingleNumber() const = 0;
    virtual std::uint32_t GetChannelColor(std::uint32_t channel) const = 0; // 0x00BBGGRR

    virtual bool IsShowedChannel(std::uint32_t channel) const = 0;
    virtual bool IsChannelEnabled(std::uint32_t channel) const = 0;
    virtual bool IsOscChannelEnabled(std::uint32_t channel) const = 0;
    // Each toggles.
    virtual void ShowChannel(std::uint32_t channel) = 0;
    virtual void ActivateChannel(std::uint32_t channel) = 0;
    // Switching a channel's waveforms on also saves them to the waveform file.
    virtual void ActivateOscChannel(std::uint32_t channel) = 0;
    // Tells the data side that the shown channels changed.
    virtual void UpdateShowChannel() = 0;

    virtual bool IsChannelCalibrated(std::uint32_t channel) const = 0;
    // −1 refused, 0 switched and the channel's box is to be repainted, 1 switched.
    virtual int SwitchCalibr(int channel) = 0;

    virtual int GetSystemState() const = 0;   // 0 stopped, 1 acquiring, 3 paused
    virtual int GetSystemType() const = 0;
    // A data file or a waveform file is loaded for review.
    virtual bool IsReviewing() const = 0;

    // Service words of type 0 (null when none), their count, and one converted for display.
    virtual const std::int32_t* GetServData() = 0;
    virtual int GetMaxServ() const = 0;
    virtual int CalcServ(int value, std::uint32_t index) const = 0;

    // The waveform number shown in the view bar.
    virtual std::uint32_t OscWaveNo() const = 0;
};
