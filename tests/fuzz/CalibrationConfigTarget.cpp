#include "FuzzTargets.h"

#include "FuzzInputFile.h"
#include "QuietChecker.h"
#include "QuietPrompt.h"

#include "tests/main/calibration/FakeCalibrControl.h"
#include "tests/main/calibration/FakeCalibrKernel.h"
#include "tests/main/calibration/RecordingCalibrView.h"
#include "tests/main/location/FakeLocKernel.h"

#include "main/calibration/CCalibrProcess.h"
#include "main/calibration/CCalibrResults.h"
#include "main/calibration/CalibrFile.h"

#include <optional>
#include <vector>

namespace fuzz {

namespace {

constexpr std::uint32_t kChannels = 8;
constexpr int kTicks = 12;

// The calibration of a scheme on a kernel of a few channels: every calibrator that is on
// fires once a second, heard on its own channel and, weaker and later, on the others.
class CalibrationRun {
public:
    explicit CalibrationRun(const CalibrConfig& config)
    {
        for (std::uint32_t c = 0; c < kChannels; ++c)
            kernel_.noise[c] = {20.0f + float(c), 1.0f};
        control_.onStopLoc = [this] { process_.OnCalibrData(0); };
        host_.onStartCalibration = [this] {
            process_.SetRunMode(1, 1, -1, -1);
            process_.StartCalibration();
        };
        process_.Configure(config);
        process_.CalculateAll();
    }

    void Run()
    {
        process_.SetRunMode(1, 0, 0, -1);
        process_.StartNoiseTest();
        for (int i = 0; i < kTicks; ++i)
            Tick();
        process_.SetRunMode(1, 1, -1, -1);
        process_.StartCalibration();
        for (int i = 0; i < kTicks && process_.Run().active != 0; ++i)
            Tick();
        process_.UpdateMaxChan(kChannels / 2);
        Tick();
    }

private:
    void Tick()
    {
        hits_.ClearBlock();
        for (std::uint32_t c = 0; c < kChannels; ++c) {
            std::vector<TAG_EV_DATA_OUT> block;
            for (std::uint32_t e : control_.calibrators) {
                const std::uint32_t apart = c > e ? c - e : e - c;
                block.push_back(MakeHit(std::uint16_t(c), now_, 100 * apart, std::uint16_t(c == e ? 0 : 70 - 5 * apart)));
            }
            hits_.SetBlock(c, std::move(block));
        }
        process_.OnCalibrData(1);
        hits_.ClearBlock();
        process_.Step();
        ++now_;
    }

    QuietPrompt prompt_;
    FakeLocKernel hits_{kChannels};
    FakeCalibrKernel kernel_;
    FakeCalibrControl control_{kChannels};
    CCalibrResults results_{kernel_};
    RecordingView view_{&results_};
    FakeCalibrRunHost host_;
    CCalibrProcess process_{CCalibrProcess::Services{hits_, kernel_, control_, results_, view_, host_, prompt_,
                                                     sorvikStrings()}};
    std::uint32_t now_ = 100;
};

} // namespace

// The input as a calibration configuration file opened by the calibration commands: the
// file read whole, then its scheme's noise test and a short calibration run.
int CalibrationConfig(const std::uint8_t* data, std::size_t size)
{
    const CFileHeaderChecker& checker = QuietChecker();
    const auto path = WriteInputFile("calibration_config", data, size);
    CalibrConfig config;
    std::optional<FileError> error;
    if (CalibrFile::Load(path, checker, &config, &error) != CalibrFile::Result::Ok)
        return 0;
    CalibrationRun(config).Run();
    return 0;
}

} // namespace fuzz
