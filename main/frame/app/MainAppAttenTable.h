#pragma once

#include "main/frame/app/CMainApp.h"
#include "main/locsetup/model/IAttenTableHost.h"

// The running program's attenuation table, kept by its application object. Defined here in
// full, so that the set-up library does not depend on the application that will hold it.
class MainAppAttenTable final : public IAttenTableHost {
public:
    explicit MainAppAttenTable(CMainApp& app) : app_(app) {}

    int GetAttenCount() const override { return app_.GetAttenCount(); }
    void SetAttenCount(int count) override { app_.SetAttenCount(count); }
    void GetAttenTable(float* pairs) const override { app_.GetAttenTable(pairs); }
    void SetAttenTable(const float* pairs) override { app_.SetAttenTable(pairs); }

private:
    CMainApp& app_;
};
