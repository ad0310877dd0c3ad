#pragma once

#include "common/GdiTypes.h"
#include "main/graphs/LogFontRecord.h"
#include "platform/Messenger.h"

#include <cstdint>
#include <vector>

class CMsgMan;
class IGdiKernel;

// The pens, brushes and fonts every graph window draws with, so that a channel has the same
// colour and thickness everywhere and a colour change in the kernel reaches all windows at
// once. One container lives with the main window. It is a message target on the kernel's
// handler list 7: the data thread sends it QUERYSTART (rebuild everything), SHOWCHANNEL
// (the all-channels objects) and COLORCHANNEL (the channel objects); the send runs on the UI
// thread while the data thread waits, so a window never sees a half-built set.
//
// Windows borrow the objects for one paint; they stay the container's and are valid until
// the next rebuild.
class CGDIContainer {
public:
    static constexpr int kFontCount = 5;
    static constexpr std::uint32_t CFG_BLOCK_FONTS = 47;
    static constexpr std::uint32_t kFontsBlockSize = kFontCount * sizeof(LogFontRecord);
    static constexpr std::uint32_t kRegisterFailedText = 10003;
    static constexpr std::uint32_t kMemoryFailedText = 143;

    struct ChannelObjects {
        GdiPen channelPen;
        GdiBrush channelBrush;
        GdiPen oscPen;
        GdiPen oscDotPen;
        COLORREF oscColor = 0;
    };
    struct ServiceObjects {
        GdiPen pen;
        GdiBrush brush;
    };

    CGDIContainer(IGdiKernel& kernel, const CMsgMan& messages);
    ~CGDIContainer();
    CGDIContainer(const CGDIContainer&) = delete;
    CGDIContainer& operator=(const CGDIContainer&) = delete;

    // Registers with the kernel and makes the default objects; false (and nothing made) when
    // the kernel refuses the registration. logPixelsY is the screen's vertical resolution.
    bool Create(plat::Messenger& messenger, int logPixelsY);
    void OnDestroy();
    plat::Messenger::Handle Handle() const { return m_target; }

    const GdiPen* GetChannelPen(unsigned index) const;
    const GdiPen* GetOscPen(unsigned index) const;
    const GdiPen* GetOscDotPen(unsigned index) const;
    COLORREF GetOscColor(unsigned index) const;
    const GdiBrush& GetChannelBrush(unsigned index) const;
    const GdiPen* GetServPen(unsigned index) const;
    const GdiBrush& GetServBrush(unsigned index) const;

    void SaveFonts();
    void LoadFonts();
    // The font dialog for font index (0 to 4): true when the operator chose a new font.
    bool ChooseFont(unsigned index);
    GdiFont Font(unsigned index) const;

    plat::Messenger::LResult OnQueryGdi(plat::Messenger::WParam wParam, plat::Messenger::LParam lParam);

    std::uint32_t ChannelCount() const { return m_channelCount; }
    std::int32_t ServiceCount() const { return m_servCount; }
    bool HasChannelObjects() const { return m_hasChannels; }

    GdiPen m_penTotal;
    GdiPen m_penTotalDot;
    GdiBrush m_brTotal;
    GdiBrush m_brBack;
    LogFontRecord m_fonts[kFontCount] = {};

private:
    bool CreateLines();
    void CreateChannelPens();
    void CreateTotalPen();
    void FreeLines();
    bool ChannelInRange(unsigned index) const;
    bool ServiceInRange(unsigned index) const;

    IGdiKernel& m_kernel;
    const CMsgMan& m_messages;
    plat::Messenger* m_messenger = nullptr;
    plat::Messenger::Handle m_target = 0;
    std::uint32_t m_registered = 0;
    std::uint32_t m_channelCount = 0;
    std::vector<ChannelObjects> m_channels;
    bool m_hasChannels = false;
    std::vector<ServiceObjects> m_services;
    bool m_hasServices = false;
    std::int32_t m_servCount = 0;
    int m_logPixelsY = 96;
};
