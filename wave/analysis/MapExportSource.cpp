/*
 * Describes one file's current map for the text export: its extent, its frequency and time steps,
 * and where its cells lie. The cells are referred to, not copied, so the description holds only
 * while the manager keeps that map's buffer.
 */
#include "wave/analysis/MapExportSource.h"

#include <algorithm>

TextExport::Map MapExportSource::From(const CProcMan& pm, int f, std::string header)
{
    TextExport::Map map;
    map.header = std::move(header);
    const int type = pm.m_nMapType[f];
    const TAG_OSC_FRAME_INFO* record = pm.CurrentRecord(f);
    const std::uint32_t samples = record ? std::min<std::uint32_t>(record->wave.samples, 65536) : 0;
    const std::uint32_t rate = record ? record->wave.rateKHz : 0;
    // The smaller count wins, so that no row beyond the buffer is described.
    map.rows = std::min<std::int32_t>(pm.m_nMapLines[f], static_cast<std::int32_t>(pm.m_pMap[f].Rows()));
    map.freqStepKHz = pm.m_dMapFreqStep[f];
    map.rowOffset = type == TfSettings::MapWigner ? 0 : 1;
    if (type == TfSettings::MapChoiWilliams) {
        map.columns = pm.m_nCwTimeSteps[f];
        map.timeStepUs = pm.m_MapSettings[f].TimeResolution_CW;
    } else {
        map.columns = static_cast<std::int32_t>(samples);
        map.timeStepUs = TextExport::SampleStepUs(rate);
    }
    map.cells = std::span<const float>(pm.m_pMap[f].Data(), pm.m_pMap[f].Cells());
    map.rowPitch = pm.m_pMap[f].Columns();
    return map;
}
