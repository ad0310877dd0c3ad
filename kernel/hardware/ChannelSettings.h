#pragma once

#include "common/TagEvDataOut.h"
#include "common/TagSdoWave.h"
#include "kernel/hardware/HitValues.h"
#include "kernel/hardware/TagCalibrDefMod.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHardModule;
class COrvaneHard;

// The channels' settings as the rest of the system reads and changes them: getters of the
// current profile's records with their documented fallbacks, setters that apply a change to
// the live record (and to the module while the system runs), and the unit conversions of
// amplitudes, energies and thresholds with the threshold arrays that the windows read. It
// works on the hardware model's channel table, whose façade forwards to it.
class ChannelSettings {
public:
    explicit ChannelSettings(COrvaneHard& hard);
    ChannelSettings(const ChannelSettings&) = delete;
    ChannelSettings& operator=(const ChannelSettings&) = delete;

    // ---- Getters (index out of range: the documented fallback) ----
    std::int32_t H_GetChannelGain(std::uint32_t index) const;
    std::int32_t H_GetChannelThresh(std::int32_t index) const;
    float H_GetChanneldBThresh(std::uint32_t index) const;
    float H_GetChannelDadc(std::uint32_t index) const;
    int H_IsChannelEnabled(std::uint32_t index) const;
    int H_IsShowedChannel(std::int32_t index) const;
    int H_IsChannelCalibrated(std::uint32_t index) const;
    std::uint32_t H_GetChannelColor(std::uint32_t index) const;
    void H_GetOSCColor(std::uint32_t index, std::uint32_t out[2]) const;
    int H_IsOSCChannelEnabled(std::uint32_t index, std::uint32_t input) const;
    int IsOscRecorded(std::uint32_t index, std::uint32_t input) const;
    bool GetOscInput(std::uint32_t index, std::uint32_t input, TAG_SDO_WAVE& out) const;
    void SetOscInput(std::uint32_t index, std::uint32_t input, const TAG_SDO_WAVE& wave);
    int H_GetNumOSC(std::int32_t group) const;
    std::vector<TAG_SDO_WAVE> H_GetOSCInfo(std::int32_t group) const;
    int H_GetParEnabled(std::uint32_t index, std::uint32_t input) const;
    double H_GetParChanK1(std::uint32_t index, std::uint32_t input) const;
    double H_GetParChanK2(std::uint32_t index, std::uint32_t input) const;
    bool H_GetParScale(std::uint32_t index, std::uint32_t input, std::int32_t* minimum, std::int32_t* maximum) const;
    std::u16string H_GetParName(std::uint32_t input) const;
    std::uint32_t H_GetSdoMaxADCBit() const;
    std::uint32_t H_GetSdoMaxBuf() const;
    double H_Get_K_mkV_sdo(std::uint32_t index) const;
    int IsEnableParametChan(std::uint32_t index) const;
    int IsEnableParamChan(std::uint32_t index, std::uint32_t input) const;
    int H_IsAutoThreshold() const;
    bool GetThresholdLimits(std::uint32_t index, std::int32_t* minimum, std::int32_t* maximum) const;
    std::uint32_t GetFirmware(std::uint32_t index) const;
    std::int32_t GetPreGain(std::uint32_t index) const;
    std::uint16_t GetHighPassAt(std::uint32_t index, std::uint32_t position) const;
    std::uint16_t GetLowPassAt(std::uint32_t index, std::uint32_t position) const;
    int GetEnergyMode(std::uint32_t index) const;
    // The energy mode of a channel's module (null: no channel).
    static int EnergyModeOf(const CHardModule* m);

    // ---- Setters: the live records change through the kernel, so that a reader on another
    // thread sees a whole record ----
    void H_SetChannelColor(std::uint32_t index, std::uint32_t colour);
    void H_ShowChannel(std::uint32_t index);
    void H_ActivateChannel(std::uint32_t index);
    int H_SwitchCalibr(std::uint32_t index);
    void H_SetChannelGain(std::int32_t gain, std::uint32_t index);
    void H_SetChannelThresh(float dB, std::uint32_t index, std::int32_t gainOffset);
    void SetChannelThreshold(std::uint32_t index, std::int32_t value);
    // A threshold read before as its ADC value and its dB, put back as both: a dB value read
    // back through the conversion truncates a unit away whenever it stands a hair below the
    // units it was read from.
    void H_RestoreChannelThresh(std::uint32_t index, std::int32_t value, float dB);
    void H_UpdateOSCThres(std::uint32_t index, std::uint32_t input, std::uint32_t value);
    std::uint32_t H_SetAutoThreshold(std::int32_t value);
    void H_GetAThParams(std::uint32_t* p1, std::uint32_t* p2, std::uint32_t* p3, std::uint32_t* p4, std::uint32_t* p5) const;
    void H_SetAThParams(std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint32_t p5);
    int H_SetCalibParams(std::uint32_t index, std::uint32_t amplitude);
    int H_GetCalibStruct(std::uint32_t index, TAGCalibrDefMod* def, TAGClbModInfo* info) const;
    void H_StopCalibr(std::uint32_t index);

    // ---- Conversions ----
    double Calc_Amp_dB(double x, std::uint32_t index, std::int32_t interval, int useHistory) const;
    double Calc_Exact_Amp_dB(double x, std::uint32_t index, std::int32_t gain) const;
    double Calc_Ener_dB(double x, std::uint32_t index, std::int32_t interval, int useHistory) const;
    double Calc_Exact_Ener_dB(double x, std::uint32_t index, std::int32_t gain) const;
    double Calc_Exact_Ener_MARSE(double x, std::uint32_t index) const;
    double Calc_Exact_Ener_J(double x, std::uint32_t index, std::int32_t interval, int useHistory) const;
    double Calc_Exact_AmpRms_dB(double x, std::uint32_t count, std::uint32_t index, std::int32_t gain, double* rms) const;
    std::int32_t Calc_Amp_mkV(std::int16_t x, std::uint32_t index, std::int32_t gain) const;
    double Calc_Exact_Amp_mkV(std::int16_t x, std::uint32_t index, std::int32_t gain) const;
    double H_Calc_sdo_dB(std::uint32_t x, std::uint32_t index) const;
    double Calc_Param(double x, std::uint32_t index, std::uint32_t input) const;

    // What the conversions of one channel's hits share: the dB of the ADC step and the scale
    // at a gain, kept with the settings they came from and computed again only when these
    // change, so that a file's hits do not repeat the same logarithm and power for every hit.
    struct ChannelUnits {
        bool haveStepDb = false;
        float stepDbOf = 0;
        bool stepDbValid = false;
        double stepDb = 0;
        bool haveScale = false;
        float scaleStepOf = 0;
        std::int32_t scaleGainOf = 0;
        double scaleAtGain = 1;
    };
    // One hit's values as Calc_Exact_Amp_mkV (times the amplitude), Calc_Exact_Amp_dB,
    // Calc_Exact_Ener_dB, Calc_Exact_Ener_MARSE and Calc_Exact_AmpRms_dB give them at the hit's
    // gain, bit for bit. m: the hit's channel (null when it has none); factoredEnergy: the
    // hit's energy times the channel's energy factor.
    void ConvertHit(const CHardModule* m, const TAG_EV_DATA_OUT& hit, double factoredEnergy,
                    ChannelUnits& shared, HitValues* out) const;
    // True when ConvertHit's values for the channel's hits go each with one quantity of the
    // hit, as IDataHardware::ConvertsByQuantity describes: the channel has a module, and the
    // dB base is set (else the RMS amplitude is 1 whatever the hit).
    bool ConvertsByQuantity(const CHardModule* m) const;

    // The per-channel threshold arrays (threshold in dB, dB of one ADC unit). They are
    // replaced whole when the channel count changes, like the channel table.
    double GetThresholdDb(std::uint32_t index) const;
    double GetDbPerAdc(std::uint32_t index) const;
    void RefreshThresholdArrays();
    void RefreshThreshold(std::uint32_t index);
    void RefreshScales();

private:
    double rateOf(const CHardModule* m) const;
    double scaleOf(const CHardModule* m) const;
    // The conversions of one module's values; stepDb: the dB of its ADC step, null when that
    // has no dB value.
    double exactAmpDb(const CHardModule* m, double x, std::int32_t gain, bool explicitGain) const;
    double exactEnerDb(const CHardModule* m, double x, std::int32_t gain, bool explicitGain,
                       const double* stepDb) const;
    double exactEnerMarse(const CHardModule* m, double x) const;
    double exactAmpRmsDb(const CHardModule* m, double x, std::uint32_t count, std::int32_t gain,
                         bool explicitGain, double* rms) const;

    struct ThresholdArrays {
        explicit ThresholdArrays(std::size_t n) : dB(n), dBOne(n) {}
        std::vector<std::atomic<double>> dB;
        std::vector<std::atomic<double>> dBOne;
    };

    COrvaneHard& hard_;
    std::atomic<std::shared_ptr<ThresholdArrays>> m_thresholds;
};
