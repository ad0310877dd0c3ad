// A location group's windows in the operator's main window against the real kernel and the
// module emulator: the map, amplitude map and zone table belong to the frame and show on their
// group's page only; an area that location lights is drawn on its picture group's map, and
// the alarms take it off and light it again.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/frame/location/LocFrameHelpers.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/support/SaveRendering.h"

#include "main/frame/app/FrameAlarmLocation.h"
#include "main/frame/app/FrameAlarms.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/location/CLocalMan.h"
#include "main/location/TagLocArea.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChannels = 4;
constexpr COLORREF kAreaColour = 0x00C08040; // the area's first level, drawn as RGB(0x40, 0x80, 0xC0)

class GroupWindowsTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4646)); }
    void TearDown() override
    {
        program.reset();
        LiveFrameTest::TearDown();
    }

    // The program shown with a location file of these groups on its command line.
    void Open(const std::vector<TAG_LOC_GROUP>& groups)
    {
        const fs::path lfg = dir / "plant.lfg";
        loc_test::WriteLfg(lfg, groups);
        program = std::make_unique<CMainApp>(ProgramOptions({lfg}));
        frame = ShowProgram(*program);
        ASSERT_NE(frame, nullptr);
        host = dynamic_cast<MainFrameHost*>(program->Frame());
        ASSERT_NE(host, nullptr);
        location = host->Location();
        ASSERT_EQ(location->Manager().GroupCount(), groups.size()) << Questions();
    }

    bool InFrame(const CMyWnd* window) const { return loc_test::InFrame(*frame, window); }

    // The pixels of the area's colour in the window as the operator sees it.
    static int AreaPixels(CLocMapWnd& map)
    {
        const QImage image = map.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb wanted = qRgb(0x40, 0x80, 0xC0);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == wanted ? 1 : 0;
        return n;
    }

    std::unique_ptr<CMainApp> program;
    CMainFrame* frame = nullptr;
    MainFrameHost* host = nullptr;
    FrameLocation* location = nullptr;
};

// "Weld": every event along the line counts; the second lights it on the picture (group 2).
TAG_LOC_AREA Weld()
{
    TAG_LOC_AREA a = MakeDefaultLocArea();
    std::memset(a.name, 0, sizeof a.name);
    std::strcpy(reinterpret_cast<char*>(a.name), "Weld %u");
    a.xMin = 0;
    a.xMax = 1000;
    a.visualGroup = 1;
    a.integralOn[0] = 1;
    a.integralThreshold[0] = 1;
    a.integralColour[0] = kAreaColour;
    const std::int32_t xs[4] = {100, 600, 600, 100}, ys[4] = {100, 100, 400, 400};
    std::copy(xs, xs + 4, a.pointX);
    std::copy(ys, ys + 4, a.pointY);
    a.nameDisplay = 1;
    return a;
}

// A drawing of the plant, 1000 × 500 mm, with the line's two sensors on it.
TAG_LOC_GROUP Drawing()
{
    TAG_LOC_GROUP g;
    g.Valid = 1;
    g.SchemeType = LOC_PICTURE;
    g.Name = "Drawing";
    g.CellKind = 1;
    g.LengthMm = 1000;
    g.WidthMm = 500;
    g.SensorImageSize = 10;
    g.TypeScale = 0x00FFFFFF; // a white drawing
    g.Sensors = {{0, 0, 100, 250, 0x0000FF}, {1, 0, 900, 250, 0x00FF00}};
    g.SensorCount = 2;
    return g;
}

TEST_F(GroupWindowsTest, TheMapsAndTheZoneTableShowOnTheirGroupsPageOnly)
{
    TAG_LOC_GROUP line = loc_test::LinearGroup("West", 0);
    line.AmpWindowOn = 1;
    line.Page = 1;
    TAG_LOC_GROUP zones = loc_test::ZonalGroup("Bottom", {0, 1, 2}, 3);
    zones.Page = 1;
    // The operator's desktop has two pages before the location is opened.
    CMainApp::Options options = ProgramOptions();
    program = std::make_unique<CMainApp>(options);
    frame = ShowProgram(*program);
    ASSERT_NE(frame, nullptr);
    for (CMyWnd* window : frame->Windows())
        window->RemapPages(2, {{0, 0}});
    frame->Pages() = loc_test::TwoPages();
    frame->ShowPage(0, true);
    host = dynamic_cast<MainFrameHost*>(program->Frame());
    ASSERT_NE(host, nullptr);
    location = host->Location();
    const fs::path lfg = dir / "paged.lfg";
    loc_test::WriteLfg(lfg, {line, zones});
    location->OpenLocFile(lfg, 0);
    ASSERT_EQ(location->Manager().GroupCount(), 2u) << Questions();

    const std::vector<CMyWnd*> windows = {location->GroupWindows(0)->Map(), location->GroupWindows(0)->Amplitude(),
                                          location->GroupWindows(1)->Table()};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        ASSERT_NE(windows[i], nullptr) << i;
        EXPECT_TRUE(InFrame(windows[i])) << windows[i]->TitleText();
        EXPECT_FALSE(windows[i]->isVisible()) << windows[i]->TitleText();
    }
    frame->ShowPage(1, false);
    for (CMyWnd* window : windows)
        EXPECT_TRUE(window->isVisible()) << window->TitleText();
    frame->grab().save(RenderPath("group-windows-page2.png"));
    frame->ShowPage(0, false);
    for (CMyWnd* window : windows)
        EXPECT_FALSE(window->isVisible()) << window->TitleText();

    // Closing the location takes them out of the frame.
    QAction* close = FindAction(*frame, "&Close current location");
    ASSERT_TRUE(Enabled(*frame, close));
    close->trigger();
    EXPECT_EQ(location->Manager().GroupCount(), 0u);
    EXPECT_EQ(loc_test::FrameWindowsOf<CLocMapWnd>(*frame), 0);
}

TEST_F(GroupWindowsTest, AnAreaLitByLocationIsDrawnOnItsPictureAndTheAlarmsTakeItOffAndLightIt)
{
    TAG_LOC_GROUP west = loc_test::LinearGroup("West", 0);
    west.AreasOn = 1;
    west.Areas = {Weld()};
    ASSERT_NO_FATAL_FAILURE(Open({west, Drawing()}));
    LocGroupWindows& picture = *location->GroupWindows(1);
    CLocMapWnd* map = picture.Map();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(InFrame(map));
    EXPECT_EQ(AreaPixels(*map), 0);

    // A measurement: the line's events count in the area until it is lit on the drawing.
    ASSERT_TRUE(PrepareMeasurement(*frame, "Plant.qrd", 2000));
    QAction* start = FindAction(*frame, "&Start");
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 400, 9);
    hits.averagePeriodMs = 500;
    ASSERT_TRUE(MeasureToPulseLimit(program->Kernel(), *start, hits)) << Questions();
    const TAG_LOC_AREA& weld = location->Manager().Group(0)->Areas()[0];
    EXPECT_GT(weld.integralValue, 1u);
    ASSERT_EQ(picture.AreaMarks().size(), 1u);
    EXPECT_EQ(picture.AreaMarks()[0]->Area(), &weld);
    EXPECT_EQ(picture.AreaMarks()[0]->Look().count, weld.integralValue);
    const int lit = AreaPixels(*map);
    EXPECT_GT(lit, 1000) << "the area's quadrilateral is filled";
    map->grab().save(RenderPath("picture-area-lit.png"));

    // An alarm's clearing takes the area off the drawing, its lighting puts it back.
    FrameAlarmLocation& alarms = host->Alarms()->Location();
    alarms.MarkPictureArea(0, 0, -1);
    EXPECT_TRUE(picture.AreaMarks().empty());
    EXPECT_EQ(AreaPixels(*map), 0);
    alarms.MarkPictureArea(0, 0, 1);
    ASSERT_EQ(picture.AreaMarks().size(), 1u);
    EXPECT_EQ(AreaPixels(*map), lit);

    // Closed with the location, the drawing holds nothing of the line's areas.
    QAction* close = FindAction(*frame, "&Close current location");
    ASSERT_TRUE(Enabled(*frame, close));
    close->trigger();
    EXPECT_EQ(location->GroupWindows(1), nullptr);
    EXPECT_FALSE(InFrame(map)) << "the picture's map went with its group";
}

} // namespace
