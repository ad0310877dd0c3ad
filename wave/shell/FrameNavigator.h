#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// Navigation over the frames of one slot: the display order, the current position, the
// first and last visible positions and the two flags that enable the arrow commands. A frame
// is hidden when its mark byte is 2. Showing a frame is the owner's (the callback given).
class FrameNavigator {
public:
    static constexpr std::uint32_t NotComputed = 0xFFFFFFFFu;
    static constexpr std::uint8_t MarkHidden = 2;

    using ShowFn = std::function<void(std::uint32_t frame)>;

    FrameNavigator(const plat::StringTable& strings, plat::IUserPrompt& prompt);

    // A newly opened file: identity order, position 0, range not yet computed.
    void Open(std::uint32_t frameCount, std::vector<std::uint8_t>* marks, ShowFn show);
    void Close();
    // Back at position 0 with the visible range not yet computed, going neither back nor
    // forward: a slot showing an average, and where opening and closing start from.
    void Rewind();

    void ShowCurrentFrame();
    void ShowPreviousFrame();
    void First();
    void Last();
    void Next();
    void HideCurrentFrame();
    // hasWaveform: the slot shows a frame of a waveform file (its range counts all frames).
    void ResetVisibleRange(bool show, bool hasWaveform = true);
    // Shows the frame at position p, asking what to do when it is hidden.
    void GoToFrame(std::uint32_t p);

    // The position of the frame number the operator typed ("0" and "1" both mean frame 1, a
    // sign is not read); nothing when the text is not a whole number.
    std::optional<std::uint32_t> PositionOfTyped(const std::string& text) const;
    // Shows the frame whose number the operator typed. Text that is not a number moves
    // nothing (what the slot shows, an average above all, stays) and the operator is told.
    void GoToTyped(const std::string& text);

    bool IsHidden(std::uint32_t position) const;
    // More than one visible frame: the hide command may run.
    bool CanHide() const;
    bool RangeComputed() const { return firstVisible_ != NotComputed && lastVisible_ != NotComputed; }

    bool open() const { return open_; }
    std::uint32_t frameCount() const { return frameCount_; }
    std::uint32_t position() const { return position_; }
    std::uint32_t shownFrame() const { return shownFrame_; }
    std::uint32_t firstVisible() const { return firstVisible_; }
    std::uint32_t lastVisible() const { return lastVisible_; }
    bool canGoBack() const { return canBack_; }
    bool canGoForward() const { return canForward_; }
    std::vector<std::uint32_t>& order() { return order_; }

private:
    void ShowAt(std::uint32_t position);

    const plat::StringTable& strings_;
    plat::IUserPrompt& prompt_;
    bool open_ = false;
    std::uint32_t frameCount_ = 1;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint8_t>* marks_ = nullptr;
    ShowFn show_;
    std::uint32_t position_ = 0;
    std::uint32_t shownFrame_ = 0;
    std::uint32_t firstVisible_ = NotComputed;
    std::uint32_t lastVisible_ = NotComputed;
    bool canBack_ = false;
    bool canForward_ = false;
};
