#pragma once

#include "DataManFixture.h"
#include "OscFakes.h"
#include "TempDir.h"

#include "main/datafiles/CFileHeadWriter.h"
#include "main/datafiles/MeasHeaderBlock.h"
#include "main/datafiles/OutputFileGuard.h"
#include "platform/BinaryFile.h"
#include "tests/main/datafiles/FakeHeadHost.h"

#include <cstring>
#include <vector>

namespace datatest {

// A data manager prepared for a measurement with waveforms: four channels whose two
// oscillogram inputs are enabled and recorded, waveforms written, one window on the
// oscilloscope list (2) and one on the drawing-objects list (7).
class OscTest : public DataManTest {
protected:
    static constexpr std::uint32_t kSamples = 8;

    void SetUp() override
    {
        DataManTest::SetUp();
        hardware.Configure(hardware.channels, kSamples);
        dm->H_UpdateMaxChan();
        dm->D_DontWriteSDO(0);
        dm->D_SetNumSDO(1000);
        ASSERT_EQ(dm->QueryStart(), 1);
        oscWindow = MakeWindow(2);
        dm->RegisterHandler(HLIST_OSC, oscWindow, WM_QUERYOSC);
        gdiWindow = MakeWindow(7);
        dm->RegisterHandler(HLIST_GDI, gdiWindow, WM_QUERYGDI);
        ClearReceived();
    }

    // The data manager stops its thread before the file it writes goes.
    void TearDown() override { dm.reset(); }

    // Creates the waveform file with its head, as the main program does before it hands the
    // file over, and hands it over.
    void OpenWaveFile(const char* name = "a.osc")
    {
        path = dir / name;
        OutputFileGuard::Create(file, path, {});
        meas = MeasHeaderBlock::MakeDefault(u"sorvik.cfg");
        meas.startTime = 5000;
        TAG_SDO_HDR sdo{};
        sdo.waveBufferSize = dm->H_GetOscSize();
        sdo.descriptorSize = sizeof(TAG_SDO_WAVE);
        ASSERT_EQ(CFileHeadWriter(headHost).WriteOscFileHeader(file, meas, sdo), 1);
        firstWave = file.length();
        dm->D_SetSDOFilePtr(&file);
    }

    // A module's oscillogram on a channel's input (from 1).
    void SendOsc(std::uint32_t channel, std::uint16_t inputFrom1, const std::vector<std::int16_t>& samples,
                 std::uint32_t ticks = 0, std::uint16_t flags = 0)
    {
        SendPayload(channel, OscPayload(inputFrom1, samples, ticks, flags));
    }
    void SendPayload(std::uint32_t channel, const std::vector<std::uint8_t>& payload)
    {
        dm->DispatchGatewayRecord(0x00010000u | (channel + 1), GW_OSC_DATA, 0,
                                  static_cast<std::uint32_t>(payload.size()), payload.data());
    }

    static std::vector<std::int16_t> Ramp(std::uint32_t n, std::int16_t first)
    {
        std::vector<std::int16_t> v(n);
        for (std::uint32_t i = 0; i < n; ++i)
            v[i] = static_cast<std::int16_t>(first - static_cast<std::int16_t>(3 * i));
        return v;
    }

    std::vector<std::int16_t> BufferSamples(std::uint32_t n)
    {
        std::int16_t* buffer = nullptr;
        dm->D_GetOSCData(&buffer);
        if (!buffer)
            return {};
        return std::vector<std::int16_t>(buffer, buffer + n);
    }

    // The messages that reached the oscilloscope window.
    std::vector<Received> OscMessages() const
    {
        std::vector<Received> out;
        for (const Received& r : Received_())
            if (r.window == 2)
                out.push_back(r);
        return out;
    }

    // Waves of the file after the head: descriptor and samples of each.
    struct Wave {
        TAG_SDO_WAVE descriptor{};
        std::vector<std::int16_t> samples;
        std::uint64_t offset = 0;
    };
    std::vector<Wave> WavesInFile() const
    {
        const std::vector<std::uint8_t> bytes = TempDir::ReadAll(path);
        std::vector<Wave> waves;
        std::size_t at = static_cast<std::size_t>(firstWave);
        while (at + sizeof(TAG_SDO_WAVE) <= bytes.size()) {
            Wave w;
            w.offset = at;
            std::memcpy(&w.descriptor, bytes.data() + at, sizeof w.descriptor);
            at += sizeof w.descriptor;
            w.samples.resize(w.descriptor.samples);
            if (at + 2 * w.samples.size() > bytes.size())
                break;
            std::memcpy(w.samples.data(), bytes.data() + at, 2 * w.samples.size());
            at += 2 * w.samples.size();
            waves.push_back(std::move(w));
        }
        return waves;
    }

    plat::Messenger::Handle oscWindow = 0;
    plat::Messenger::Handle gdiWindow = 0;

    TempDir dir;
    std::filesystem::path path;
    FakeHeadHost headHost;
    TAG_MEAS_HEADER meas{};
    BinaryFile file;
    std::uint64_t firstWave = 0;
};

} // namespace datatest
