/*
 * Writes a file of n generated frames, reads it back and opens a CWaveHeaderDlg on the records, so
 * that tests start from a filled page. The dialog works through pointers to the members here and
 * reports shown frames through a callback, so a test can read its effects directly from the
 * struct. For the same reason the struct has to stay in place for as long as the dialog lives.
 */
#pragma once

#include <array>
#include <memory>
#include <numeric>
#include <vector>

#include <QTableWidget>

#include <gtest/gtest.h>

#include "platform/ScriptedPrompt.h"
#include "wave/files/OscFileReader.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/table/CWaveHeaderDlg.h"
#include "wave/analysis/KembraStrings.h"

#include "OscFixture.h"
#include "TempDir.h"

// A header dialog over a fixture file of n frames, its marks, order list and columns kept by
// the test as the main frame keeps them for a slot.
struct HeaderDlgSupport {
    explicit HeaderDlgSupport(std::size_t n, std::uint32_t pageSize = 10, bool saveSort = false)
    {
        for (int c = 0; c < KembraSettings::ColumnCount; ++c)
            columns[c] = KembraSettings::DefaultColumn(c);
        columns[0].sortMark = 1;
        OscFixture fx;
        for (std::size_t i = 0; i < n; ++i)
            fx.frames.push_back({static_cast<std::uint32_t>(i % 4), 2000,
                                 OscFixture::ramp(100, static_cast<std::int16_t>(i))});
        path = dir / "frames.osc";
        fx.write(path);
        OscFileReader reader;
        EXPECT_EQ(reader.open(path), OscError::None);
        header = reader.measHeader();
        EXPECT_EQ(reader.ReadOscFrames(records, reader.frameCount()), OscError::None);
        // Sample counts that fall as the frame number grows make a real sort visible.
        for (std::size_t i = 0; i < records.size(); ++i)
            records[i].wave.durationUs = static_cast<std::uint32_t>(1000 - i);
        // The order list starts as 0, 1, 2 and so on, while the durations just set fall from 1000
        // to 999 and 998, so an ascending sort by duration reverses it.
        order.resize(n);
        std::iota(order.begin(), order.end(), 0u);
        CWaveHeaderDlg::Host host;
        host.columns = columns.data();
        host.intervals = &intervals;
        host.order = &order;
        host.position = &position;
        host.saveSort = saveSort;
        host.showFrame = [this](std::uint32_t f) { shown.push_back(f); };
        dlg = std::make_unique<CWaveHeaderDlg>(kembraStrings(), &prompt, host);
        dlg->m_nPageSize = pageSize;
        dlg->m_strPath = path;
        dlg->SetHeader(header);
        dlg->SetFrames(&records, static_cast<std::uint32_t>(records.size()));
        dlg->m_nCurFrame = 1;
        // Comes last because the page is built from the page size, header and frames set above.
        dlg->Paginate(&marks);
    }

    // Gives the frame behind each row of the current page from top to bottom, so sorting and
    // paging can be checked without reading cell texts.
    std::vector<std::uint32_t> RowFrames() const
    {
        std::vector<std::uint32_t> frames;
        for (int r = 0; r < dlg->List()->rowCount(); ++r)
            frames.push_back(dlg->RowFrame(r));
        return frames;
    }

    TempDir dir;
    std::filesystem::path path;
    TAG_MEAS_HEADER header{};
    std::vector<TAG_OSC_FRAME_INFO> records;
    std::array<TAG_VIEW_COLUMN, KembraSettings::ColumnCount> columns{};
    TAG_SPECTRAL_INTERVALS intervals{};
    std::vector<std::uint8_t> marks;
    std::vector<std::uint32_t> order;
    std::uint32_t position = 0;
    std::vector<std::uint32_t> shown;
    plat::ScriptedPrompt prompt;
    // Declared last and so destroyed first, while the vectors and the prompt it was given still
    // exist.
    std::unique_ptr<CWaveHeaderDlg> dlg;
};
