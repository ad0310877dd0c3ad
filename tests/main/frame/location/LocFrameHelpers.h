#pragma once

#include "main/frame/app/CMainFrame.h"
#include "main/frame/desktop/PageTable.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/locsetup/model/VelocityFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace loc_test {

// What a linear map or a histogram shows: the values counted in its bars.
inline std::int64_t BarsCounted(const CLocMapWnd& map)
{
    std::int64_t n = 0;
    for (const LocalBar& bar : map.Graph()->Model().Location().Bars().Bars())
        n += bar.value - bar.baseline;
    return n;
}

// A velocity scheme file as the program writes it.
inline void WriteVfg(const std::filesystem::path& path, const VelocityScheme& scheme)
{
    const std::vector<std::uint8_t> bytes = VelocityFile::Build(scheme, 0x01006202);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A velocity scheme of sensors 1.5 m apart on the first two channels: a velocity from 1000 to
// 6000 m/s is a delay of 250 to 1500 µs.
inline VelocityScheme PipeVelocity()
{
    VelocityScheme scheme;
    scheme.channelA = 0;
    scheme.channelB = 1;
    scheme.d = 1500;
    return scheme;
}

// Whether the frame's window list (pages, printing, broadcasts) holds the window.
inline bool InFrame(const CMainFrame& frame, const CMyWnd* window)
{
    const std::vector<CMyWnd*>& windows = frame.Windows();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// How many windows of that class the frame's window list holds.
template <class Window>
std::ptrdiff_t FrameWindowsOf(const CMainFrame& frame)
{
    const std::vector<CMyWnd*>& windows = frame.Windows();
    return std::count_if(windows.begin(), windows.end(),
                         [](const CMyWnd* w) { return qobject_cast<const Window*>(w) != nullptr; });
}

// Two pages, the first current.
inline PageTable TwoPages()
{
    std::vector<std::uint8_t> bytes(PageTable::kHeaderSize + 2 * PageTable::kNameSize, 0);
    const std::uint32_t words[3] = {std::uint32_t(bytes.size()), 2, 0};
    std::memcpy(bytes.data(), words, sizeof words);
    return *PageTable::FromBlock(bytes);
}

} // namespace loc_test
