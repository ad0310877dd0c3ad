/*
 * Lets tests run a real location manager whose surroundings are stubs. Open places groups in the
 * stub editor's configuration and has the manager load them, so no file is read. The tests then
 * work on the public manager and kernel.
 */
#pragma once

#include "main/location/CLocalMan.h"
#include "tests/main/location/FakeLocKernel.h"

#include <gtest/gtest.h>

// A location manager over a fake kernel, with neither windows nor a main window behind it.
class LocManagerRig {
    // Null sinks mean that no group gets a window.
    struct NoWindows : ILocWindowFactory {
        ILocGroupSink* GroupSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
        ILocTableSink* TableSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
    };
    struct NoHost : ILocHost {
        void ClearLocatedSelection() override {}
        int LoadLocData(int) override { return 1; }
        bool Selection(int, LocSelection*) const override { return false; }
        bool SyncViewVisible() const override { return false; }
    };
    struct FileEditor : ILocConfigEditor {
        LocConfiguration config;
        bool Edit(LocConfiguration&) override { return false; }
        bool Load(const std::string&, LocConfiguration& out) override
        {
            out = config;
            return true;
        }
        bool WriteNew(const std::string&, const LocConfiguration&) override { return false; }
    };

    // The stubs and the kernel are declared before the manager, which is constructed with them and
    // must be destroyed first.
    NoWindows windows_;
    NoHost host_;
    FileEditor editor_;

public:
    LocManagerRig(std::uint32_t channels, plat::IUserPrompt& prompt)
        : kernel(channels), manager(kernel, windows_, host_, prompt)
    {
    }

    // Builds the groups as opening a configuration file with them would.
    void Open(const std::vector<TAG_LOC_GROUP>& groups)
    {
        editor_.config.records.clear();
        for (const TAG_LOC_GROUP& g : groups)
            editor_.config.records.push_back({g, 0, 0});
        // The path is only a name: the stub's Load ignores it and hands out the stored
        // configuration.
        ASSERT_TRUE(manager.OpenLocation(editor_, "/cfg/plant.lfg", false));
    }

    FakeLocKernel kernel;
    CLocalMan manager;
};
