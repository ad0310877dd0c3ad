#pragma once

#include "main/locsetup/model/IZoneBuildProgress.h"

#include <memory>

class CLoadProgressDlg;
class QWidget;

namespace plat {
class StringTable;
} // namespace plat

// The progress of zone building in a small window over the dialog that builds: the candidates
// being listed (their count in the title), then the candidates being tested.
class ZoneBuildProgressWindow final : public IZoneBuildProgress {
public:
    ZoneBuildProgressWindow(const plat::StringTable& strings, QWidget* owner);
    ~ZoneBuildProgressWindow() override;

    void Begin(Step step, std::uint32_t count) override;
    void Advance(int percent) override;
    void End() override;

private:
    const plat::StringTable& strings_;
    QWidget* owner_;
    std::unique_ptr<CLoadProgressDlg> window_;
};
