/*
 * Runs the main window over a real kernel in a temporary folder, to check that a configuration
 * file carries the desktop it was saved with. SetUp builds the kernel, the link to it and the
 * frame, in that order, since each is built on the one before. The test then saves two different
 * desktops and opens them in turn, comparing the windows and the kernel's amplitude flag.
 */
#include "FrameFixture.h"

#include "TempDir.h"

#include "kernel/core/CKernel.h"
#include "kernel/lib/KernelFactory.h"
#include "main/frame/desktop/CKernelFrameLink.h"

namespace {

// The desktop over the real kernel, off line: configuration files written and read back by
// the kernel's own store.
class KernelConfigTest : public FrameFixture {
protected:
    void SetUp() override
    {
        KernelFactory::Options options;
        options.prompt = &prompt;
        options.currentFolder = dir.path();
        factory = std::make_unique<KernelFactory>(options);
        ASSERT_EQ(factory->Kernel().InitKernel(1, "", ""), 1);
        link = std::make_unique<CKernelFrameLink>(factory->Kernel());
        realFrame = std::make_unique<CMainFrame>(
            MainFrameParts{*link, registry, sorvikStrings(), messages, prompt, graphKernel, viewKernel, objects},
            "Orvane Zelto");
        realFrame->SetConfigHost(&configHost);
        ASSERT_TRUE(realFrame->OnCreate());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(realFrame.get(), 10000));
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the frame was built on the link, and the link
        // on the factory's kernel.
        realFrame.reset();
        link.reset();
        factory.reset();
    }

    // The fixture's own WindowTypes reads its frame member, which these tests leave empty, so this
    // one reads realFrame.
    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const CMyWnd* window : realFrame->Windows())
            types.push_back(window->WindowType());
        return types;
    }
    void SaveAs(const std::filesystem::path& path)
    {
        // Assigning replaces the whole queue, so no answer left from an earlier dialog can be
        // taken for this path.
        configHost.answers = {path};
        realFrame->OnSaveConfig();
        ASSERT_TRUE(std::filesystem::exists(path));
    }

    TempDir dir;
    std::unique_ptr<KernelFactory> factory;
    std::unique_ptr<CKernelFrameLink> link;
    std::unique_ptr<CMainFrame> realFrame;
};

TEST_F(KernelConfigTest, ConfigurationsSavedWithTheirDesktopsBringItBackWhenOpened)
{
    realFrame->ToggleGraphWindow(6, 1);
    realFrame->ToggleGraphWindow(20, 1);
    SaveAs(dir / "six.cfg");
    realFrame->ToggleGraphWindow(6, 0);
    realFrame->ToggleGraphWindow(20, 0);
    realFrame->ToggleGraphWindow(4, 1);
    // Type 20 is the window behind this flag; with it gone, the second file is saved with the flag
    // cleared.
    EXPECT_EQ(factory->Kernel().m_bMaxAmpWnd, 0);
    SaveAs(dir / "four.cfg");

    ASSERT_TRUE(realFrame->ApplyConfiguration(dir / "six.cfg"));
    // Window 4 was open before this, so exactly 6 and 20 shows that opening replaces the desktop
    // rather than adding to it.
    EXPECT_EQ(Types(), (std::vector<int>{6, 20}));
    EXPECT_EQ(factory->Kernel().m_bMaxAmpWnd, 1);
    EXPECT_TRUE(realFrame->FindWindowByType(6)->isVisible());
    EXPECT_EQ(realFrame->Pages().Count(), 1);

    ASSERT_TRUE(realFrame->ApplyConfiguration(dir / "four.cfg"));
    EXPECT_EQ(Types(), std::vector<int>{4});
    EXPECT_EQ(factory->Kernel().m_bMaxAmpWnd, 0);
    // A file that doesn't exist is refused, and the desktop on screen stays.
    EXPECT_FALSE(realFrame->ApplyConfiguration(dir / "none.cfg"));
    EXPECT_EQ(Types(), std::vector<int>{4});
}

} // namespace
