/*
 * Holds the pens, brushes and fonts that graph code draws with, and keeps their colours in step
 * with the kernel. Create sets defaults and registers a message target; from then on kernel
 * messages drive everything through OnQueryGdi, which rebuilds the channel and service arrays or
 * just recolours them. The getters hand out pointers and references into those arrays, so they
 * hold only until the next QUERYSTART message or OnDestroy. Fonts live apart from this cycle:
 * Create fills them with defaults, so LoadFonts has to come after it or its result is overwritten.
 */
#include "main/graphs/CGDIContainer.h"

#include "common/CMsgMan.h"
#include "common/ui/DialogRunner.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/IGdiKernel.h"
#include "platform/UserPrompt.h"

#include <QFontDialog>

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr COLORREF kBackColour = RGB(255, 255, 225);
constexpr COLORREF kDefaultTotal = RGB(255, 0, 0);
constexpr std::uint32_t kGreyStep = 16;

// The shade wraps at 256, so it repeats every 16 indexes: 0 gives black, 15 gives 240, and 17
// gives 272 % 256 = 16, the same as index 1.
COLORREF grey(std::size_t i)
{
    const unsigned g = static_cast<unsigned>((i * kGreyStep) % 256);
    return RGB(g, g, g);
}

// Fills a record array, reporting a failed allocation as the kernel's memory message does.
template <typename T>
bool allocate(std::vector<T>& records, std::size_t count, IGdiKernel& kernel)
{
    try {
        records.assign(count, T{});
        return true;
    } catch (const std::bad_alloc&) {
        kernel.MemFailed("CGDIContainer::CreateLines", count * sizeof(T));
        // The array keeps no usable records here, so the caller must leave its "has" flag unset.
        return false;
    } catch (const std::length_error&) {
        kernel.MemFailed("CGDIContainer::CreateLines", count * sizeof(T));
        return false;
    }
}

} // namespace

CGDIContainer::CGDIContainer(IGdiKernel& kernel, const CMsgMan& messages)
    : m_kernel(kernel), m_messages(messages)
{
}

CGDIContainer::~CGDIContainer()
{
    OnDestroy();
}

// The messenger is kept by pointer and used again in OnDestroy, so it must outlive this object or
// at least that call.
bool CGDIContainer::Create(plat::Messenger& messenger, int logPixelsY)
{
    m_messenger = &messenger;
    m_logPixelsY = logPixelsY > 0 ? logPixelsY : 96;
    // The handler captures this, so the target must be destroyed before the object goes; the
    // destructor sees to that through OnDestroy.
    m_target = messenger.createTarget([this](std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) -> plat::Messenger::LResult {
        return msg == WM_QUERYGDI ? OnQueryGdi(wParam, lParam) : 0;
    });
    m_registered = m_kernel.RegisterHandler(HLIST_GDI, m_target, WM_QUERYGDI);
    if (m_registered == 0) {
        m_messages.ErrMsg(kRegisterFailedText);
        messenger.destroyTarget(m_target);
        // Zero marks the target as gone, which keeps OnDestroy from destroying it a second time.
        m_target = 0;
        return false;
    }
    m_penTotal = {PS_SOLID, 0, kDefaultTotal};
    m_penTotalDot = {PS_DOT, 0, kDefaultTotal};
    m_brTotal = {BS_SOLID, kDefaultTotal};
    m_brBack = {BS_SOLID, kBackColour};
    // Scales with the screen resolution: at 96 pixels per inch 96 * 78 / 720 = 10.4 rounds to 10,
    // giving -10. In a Windows font record a negative height means character height rather than
    // cell height.
    const auto pointHeight = -static_cast<std::int32_t>(std::lround(m_logPixelsY * 78.0 / 720.0));
    m_fonts[0] = MakeLogFont(u"Times New Roman Cyr", 12);
    m_fonts[1] = MakeLogFont(u"MS Sans Serif", -11);
    m_fonts[2] = MakeLogFont(u"MS Sans Serif", -60);
    m_fonts[3] = MakeLogFont(u"Times New Roman Cyr", 0);
    m_fonts[4] = MakeLogFont(u"MS Sans Serif", pointHeight, DEFAULT_CHARSET);
    return true;
}

// May run more than once, as the destructor calls it too: the arrays are then already empty and
// the zero target skips the messenger.
void CGDIContainer::OnDestroy()
{
    FreeLines();
    if (m_messenger && m_target != 0)
        m_messenger->destroyTarget(m_target);
    m_target = 0;
}

plat::Messenger::LResult CGDIContainer::OnQueryGdi(plat::Messenger::WParam wParam, plat::Messenger::LParam)
{
    switch (wParam) {
    case QUERYSTART:
        // The old arrays go before the new counts are read, so a count of zero leaves none behind.
        FreeLines();
        m_channelCount = m_kernel.MaxChannel();
        m_servCount = m_kernel.MaxServ();
        if (m_channelCount != 0 || m_servCount != 0) {
            if (!CreateLines())
                m_messages.ErrMsg(kMemoryFailedText);
            // Runs even after a failed CreateLines, since it skips an array whose flag is unset;
            // channels that were allocated before the services failed still get their colours.
            CreateChannelPens();
        }
        CreateTotalPen();
        break;
    case SHOWCHANNEL:
        CreateTotalPen();
        break;
    case COLORCHANNEL:
        CreateChannelPens();
        break;
    default:
        break;
    }
    // Every WM_QUERYGDI is answered with 1, an unknown code included; other messages get 0 from
    // the handler.
    return 1;
}

// Provisional grey objects until the kernel's colours are applied.
bool CGDIContainer::CreateLines()
{
    const int thickness = m_kernel.LineThickness();
    if (!allocate(m_channels, m_channelCount, m_kernel))
        return false;
    // Set only once the records exist, and before the services are tried, so a failure there
    // leaves the channels usable.
    m_hasChannels = true;
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        const COLORREF g = grey(i);
        m_channels[i] = {{PS_SOLID, thickness, g}, {BS_SOLID, g}, {PS_SOLID, thickness, g},
                         {PS_DOT, thickness, g}, g};
    }
    // The service count is signed; a negative one is taken as zero rather than cast to a huge
    // size.
    const std::size_t services = m_servCount > 0 ? static_cast<std::size_t>(m_servCount) : 0;
    if (!allocate(m_services, services, m_kernel))
        return false;
    m_hasServices = true;
    for (std::size_t i = 0; i < m_services.size(); ++i)
        m_services[i] = {{PS_SOLID, 0, grey(i)}, {BS_SOLID, grey(i)}};
    return true;
}

// Overwrites the records in place without resizing, so pointers already handed out stay valid and
// show the new colours.
void CGDIContainer::CreateChannelPens()
{
    const int thickness = m_kernel.LineThickness();
    if (m_hasChannels) {
        for (std::size_t i = 0; i < m_channels.size(); ++i) {
            ChannelObjects& c = m_channels[i];
            const auto index = static_cast<std::uint32_t>(i);
            const COLORREF colour = m_kernel.ChannelColor(index);
            c.channelPen = {PS_SOLID, thickness, colour};
            // Starts from the present colour, which therefore stays if the kernel call writes
            // nothing.
            std::uint32_t osc = c.oscColor;
            m_kernel.OscColor(index, osc);
            c.oscPen = {PS_SOLID, thickness, osc};
            c.oscDotPen = {PS_DOT, thickness, osc};
            c.oscColor = osc;
            c.channelBrush = {BS_SOLID, colour};
        }
    }
    if (m_hasServices) {
        for (std::size_t i = 0; i < m_services.size(); ++i) {
            const COLORREF colour = m_kernel.ServColor(static_cast<std::uint32_t>(i));
            m_services[i] = {{PS_SOLID, 0, colour}, {BS_SOLID, colour}};
        }
    }
}

void CGDIContainer::CreateTotalPen()
{
    const int thickness = m_kernel.LineThickness();
    const COLORREF colour = m_kernel.TotalColor();
    m_penTotal = {PS_SOLID, thickness, colour};
    m_penTotalDot = {PS_DOT, thickness, colour};
    m_brTotal = {BS_SOLID, colour};
}

void CGDIContainer::FreeLines()
{
    m_channels.clear();
    // clear alone keeps the capacity; this asks for the memory to be released as well.
    m_channels.shrink_to_fit();
    m_hasChannels = false;
    m_services.clear();
    m_services.shrink_to_fit();
    m_hasServices = false;
}

// The count comes from the kernel and can be set while the array is empty after a failed
// allocation, hence the checks of flag and size too.
bool CGDIContainer::ChannelInRange(unsigned index) const
{
    return m_hasChannels && index < m_channelCount && index < m_channels.size();
}

bool CGDIContainer::ServiceInRange(unsigned index) const
{
    // The sign is tested before the cast, because -1 as unsigned would let nearly any index pass.
    return m_hasServices && m_servCount > 0 && index < static_cast<unsigned>(m_servCount) &&
           index < m_services.size();
}

// Callers must be ready for null, which they get before the first QUERYSTART and for an index out
// of range.
const GdiPen* CGDIContainer::GetChannelPen(unsigned index) const
{
    return ChannelInRange(index) ? &m_channels[index].channelPen : nullptr;
}

const GdiPen* CGDIContainer::GetOscPen(unsigned index) const
{
    return ChannelInRange(index) ? &m_channels[index].oscPen : nullptr;
}

const GdiPen* CGDIContainer::GetOscDotPen(unsigned index) const
{
    return ChannelInRange(index) ? &m_channels[index].oscDotPen : nullptr;
}

COLORREF CGDIContainer::GetOscColor(unsigned index) const
{
    // The fallback 0 is also plain black, so a caller cannot tell a missing channel from a black
    // one.
    return ChannelInRange(index) ? m_channels[index].oscColor : 0;
}

const GdiBrush& CGDIContainer::GetChannelBrush(unsigned index) const
{
    // A reference cannot be null, so an unknown channel is filled with the background colour
    // instead.
    return ChannelInRange(index) ? m_channels[index].channelBrush : m_brBack;
}

const GdiPen* CGDIContainer::GetServPen(unsigned index) const
{
    return ServiceInRange(index) ? &m_services[index].pen : nullptr;
}

const GdiBrush& CGDIContainer::GetServBrush(unsigned index) const
{
    return ServiceInRange(index) ? m_services[index].brush : m_brBack;
}

void CGDIContainer::SaveFonts()
{
    m_kernel.UpdateConfigBlock(CFG_BLOCK_FONTS, m_fonts, kFontsBlockSize);
}

// Only a block of exactly five records is taken; each face name is cut to its field so a
// damaged block cannot run a name past its record.
void CGDIContainer::LoadFonts()
{
    // Read into a local copy first, so a refused block leaves the present fonts untouched.
    LogFontRecord stored[kFontCount];
    if (!m_kernel.GetConfigBlock(CFG_BLOCK_FONTS, stored, kFontsBlockSize))
        return;
    for (int i = 0; i < kFontCount; ++i) {
        stored[i].lfFaceName[std::size(stored[i].lfFaceName) - 1] = 0;
        m_fonts[i] = stored[i];
    }
}

// Changes the font in memory only, and only when the dialog is accepted; SaveFonts has to be
// called to keep it.
bool CGDIContainer::ChooseFont(unsigned index)
{
    if (index >= kFontCount)
        return false;
    QFontDialog dialog(ToQFont(m_fonts[index]));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    m_fonts[index] = FromQFont(dialog.currentFont(), m_fonts[index], m_logPixelsY);
    return true;
}

GdiFont CGDIContainer::Font(unsigned index) const
{
    return index < kFontCount ? ToGdiFont(m_fonts[index]) : GdiFont{};
}
