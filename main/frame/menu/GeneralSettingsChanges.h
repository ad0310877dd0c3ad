#pragma once

#include <cstdint>

// What the main window refreshes after the general settings, read from the change mask that
// the kernel's settings sheet returns. The steps run in a fixed order: the shared drawing
// objects, then every graph window in list order, then the synchronous pulse view, the
// pages and the channel panel, the filter views and the pulse view's columns.
class GeneralSettingsChanges {
public:
    // The mask's bits as the kernel sets them.
    static constexpr std::uint32_t kTotalColour = 0x1;
    static constexpr std::uint32_t kNumbering = 0x4;
    static constexpr std::uint32_t kSpectrumInputs = 0x8;
    static constexpr std::uint32_t kOscAutoScale = 0x10;
    static constexpr std::uint32_t kOnlineSpectrum = 0x20;
    static constexpr std::uint32_t kRmsOff = 0x40;
    static constexpr std::uint32_t kLengthUnit = 0x80;
    static constexpr std::uint32_t kLineThickness = 0x100;
    static constexpr std::uint32_t kExportView = 0x200;
    static constexpr std::uint32_t kExportSync = 0x400;

    // What one graph window does, by its window type.
    struct WindowSteps {
        bool colours = false;          // takes the channel colours again
        bool shownChannels = false;    // re-reads which channels it shows
        bool rebuildSpectrum = false;  // a spectrum rebuilds its buffer
        bool spectrumChannels = false; // a spectrum takes its shown inputs again
        bool oscChannels = false;      // an oscilloscope takes its shown inputs again
        bool oscColours = false;       // an oscilloscope takes its colours again
        bool lengthUnit = false;       // axes and title follow the length unit

        bool Any() const
        {
            return colours || shownChannels || rebuildSpectrum || spectrumChannels || oscChannels || oscColours ||
                   lengthUnit;
        }
    };

    explicit GeneralSettingsChanges(std::uint32_t mask) : m_mask(mask) {}

    // The shared drawing objects remake the total pen, and the channel pens.
    bool TotalPen() const { return Has(kTotalColour); }
    bool ChannelPens() const { return Has(kLineThickness); }
    WindowSteps ForWindow(int windowType) const;
    // The synchronous pulse view rebuilds its location columns.
    bool SyncLocationColumns() const { return Has(kLengthUnit); }
    // The current page is shown again, the location windows redrawn and the channel panel
    // rebuilt for the kernel's channels and boards.
    bool PagesAndPanel() const { return Has(kNumbering); }
    bool FilterViews() const { return Has(kExportView); }
    bool SyncColumns() const { return Has(kExportSync); }

    static bool IsOscilloscope(int windowType) { return windowType >= 101 && windowType <= 150; }
    static bool IsSpectrum(int windowType) { return windowType >= 151 && windowType <= 199; }

private:
    bool Has(std::uint32_t bits) const { return (m_mask & bits) != 0; }

    std::uint32_t m_mask;
};
