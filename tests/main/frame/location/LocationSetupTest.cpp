// The location set-up as the operator reaches it from the main window's Location menu against
// the real kernel and the module emulator: a new location's cone group gets its channels
// through the cone's channel dialog and the sensor selection dialog behind its Change button,
// then its belts and zones through the cone's details dialog behind Details.
#include "tests/main/frame/LiveFrameTest.h"

#include "main/location/TagLocElements.h"
#include "main/locsetup/CConeChanDlg.h"
#include "main/locsetup/CConeVolumeDlg.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CSensorSelectDlg.h"
#include "main/locsetup/CSphereSchemeDlg.h"
#include "main/locsetup/CVesselPlotDlg.h"
#include "common/ui/CanvasWidget.h"
#include "common/ui/RecordingCanvas.h"
#include "tests/support/SaveRendering.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <map>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChannels = 4;

class LocationSetupTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4343)); }
    void TearDown() override
    {
        DialogRunner::clearScripts();
        // The rig closes the driver and stops the emulator: skipped, the driver would stay
        // initialised and the next test's program could not bring its hardware up.
        LiveFrameTest::TearDown();
    }

    static void Click(DialogBase& dialog, int id)
    {
        QTest::mouseClick(dialog.item<QAbstractButton>(id), Qt::LeftButton);
    }

    // A new location's sphere of 2000 mm with the prepared measurement's four sensors, the
    // first on the top pole, the last on the bottom pole and the two others in one belt, made
    // through New location: its gores (the details dialog behind Details) are handed to
    // `gores`; the set-up is then cancelled. The channels' names, first to last.
    std::vector<std::string> NewSphere(CMainApp& program, CMainFrame& frame, const std::function<int(QDialog&)>& gores)
    {
        const fs::path data = DataFolder();
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            return FillDetails(d, data, "Ball.qrd", 100);
        });
        FindAction(frame, "&New Measurement")->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return program.Kernel().H_GetMaxChannel() == kChannels; }, kTimeoutMs));
        std::vector<std::string> names;
        for (std::uint32_t c = 0; c < kChannels; ++c)
            names.push_back(program.Kernel().H_GetChanString(c, 0, 1, -1));

        // Select: every channel, the first on top, the last at the bottom, one belt.
        DialogRunner::ScopedScript pick("CSensorSelectDlg", [&](QDialog& d) {
            auto& select = static_cast<CSensorSelectDlg&>(d);
            Click(select, CSensorSelectDlg::IDC_ADD_ALL);
            return DialogRunner::pressOk(select);
        });
        DialogRunner::ScopedScript sphere("CSphereSchemeDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CSphereSchemeDlg&>(d);
            Click(dialog, CSphereSchemeDlg::IDC_CHANGE);
            dialog.item<QLineEdit>(CSphereSchemeDlg::IDC_BELTS)->setText("1");
            for (bool top : {true, false}) {
                QComboBox* pole = dialog.Pole(top);
                const int entry = pole->findText(QString::fromStdString(names[top ? 0 : kChannels - 1]));
                pole->setCurrentIndex(entry);
                emit pole->activated(entry);
            }
            return DialogRunner::pressOk(dialog);
        });
        DialogRunner::ScopedScript plot("CVesselPlotDlg", gores);
        DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
            Click(dialog, CLinearLocSetupDlg::IDC_ADD);
            QTreeWidget* groups = dialog.GroupList();
            QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                              groups->visualItemRect(groups->topLevelItem(0)).center());
            auto* type = dialog.item<QComboBox>(CLinearLocSetupDlg::IDC_TYPE);
            type->setCurrentIndex(LOC_SPHERE);
            emit type->activated(LOC_SPHERE);
            dialog.item<QLineEdit>(CLinearLocSetupDlg::IDC_WIDTH)->setText("2000");
            Click(dialog, CLinearLocSetupDlg::IDC_SELECT);
            Click(dialog, CLinearLocSetupDlg::IDC_DETAILS);
            return DialogRunner::pressCancel(dialog);
        });
        FindAction(frame, "&New location")->trigger();
        return names;
    }
};

TEST_F(LocationSetupTest, ANewLocationsConeGetsItsChannelsThroughTheConeDialogsChange)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    // The channels are known once a measurement is prepared.
    const fs::path data = DataFolder();
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
        return FillDetails(d, data, "Tank.qrd", 100);
    });
    FindAction(*frame, "&New Measurement")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Kernel().H_GetMaxChannel() == kChannels; }, kTimeoutMs));

    // Every channel of the system is offered; the operator takes them all.
    std::vector<std::string> offered;
    DialogRunner::ScopedScript pick("CSensorSelectDlg", [&](QDialog& d) {
        auto& select = static_cast<CSensorSelectDlg&>(d);
        for (int i = 0; i < select.List(false)->count(); ++i)
            offered.push_back(select.List(false)->item(i)->text().toStdString());
        Click(select, CSensorSelectDlg::IDC_ADD_ALL);
        return DialogRunner::pressOk(select);
    });
    std::string counted;
    DialogRunner::ScopedScript cone("CConeChanDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CConeChanDlg&>(d);
        Click(dialog, CConeChanDlg::IDC_CHANGE);
        counted = dialog.itemText(CConeChanDlg::IDC_COUNT);
        dialog.item<QLineEdit>(CConeChanDlg::IDC_BELTS)->setText("2");
        return DialogRunner::pressOk(dialog);
    });
    VolumeDetails shown;
    std::string title;
    DialogRunner::ScopedScript volume("CConeVolumeDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CConeVolumeDlg&>(d);
        title = dialog.windowTitle().toStdString();
        shown = dialog.Details();
        return DialogRunner::pressOk(dialog);
    });
    TAG_LOC_GROUP group, detailed;
    DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        Click(dialog, CLinearLocSetupDlg::IDC_ADD);
        QTreeWidget* list = dialog.GroupList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        auto* type = dialog.item<QComboBox>(CLinearLocSetupDlg::IDC_TYPE);
        type->setCurrentIndex(LOC_CONE);
        emit type->activated(LOC_CONE);
        dialog.item<QLineEdit>(CLinearLocSetupDlg::IDC_LENGTH)->setText("1000");
        dialog.item<QLineEdit>(CLinearLocSetupDlg::IDC_WIDTH)->setText("1000");
        dialog.item<QLineEdit>(CLinearLocSetupDlg::IDC_HEIGHT)->setText("2000");
        Click(dialog, CLinearLocSetupDlg::IDC_SELECT);
        group = dialog.Model().Group(0);
        Click(dialog, CLinearLocSetupDlg::IDC_DETAILS);
        detailed = dialog.Model().Group(0);
        return DialogRunner::pressCancel(dialog);
    });
    QAction* newLocation = FindAction(*frame, "&New location");
    ASSERT_NE(newLocation, nullptr);
    newLocation->trigger();
    std::vector<std::string> names;
    for (std::uint32_t c = 0; c < kChannels; ++c)
        names.push_back(program.Kernel().H_GetChanString(c, 0, 1, -1));
    EXPECT_EQ(offered, names) << Questions();
    EXPECT_EQ(counted, "4");
    EXPECT_EQ(group.SchemeType, LOC_CONE);
    EXPECT_EQ(group.SensorCount, 4u);
    EXPECT_EQ(group.BeltCount, 2u);
    ASSERT_EQ(group.Sensors.size(), 4u);
    EXPECT_EQ(group.Sensors[3].channel, 3);

    // Details laid the four sensors out in the two belts, each closed by its wrap point, with
    // the zones between them; the group took them back.
    EXPECT_EQ(title, "Cone volume details setup dialog");
    EXPECT_GT(shown.sensors.size(), 4u);
    EXPECT_GT(shown.cells.cellCount, 0u);
    EXPECT_EQ(detailed.Sensors.size(), shown.sensors.size());
    EXPECT_EQ(detailed.CellCount, shown.cells.cellCount);
    EXPECT_EQ(detailed.Triangles.size(), shown.cells.triangles.size());
}

// A new location's sphere of 2000 mm with four sensors, the first at the top, the last at
// the bottom and the two others in one belt, laid out on its gores by Details. Whatever the
// operator picks, in the points list or on the picture, the Coordinates group names that
// point and reads where the picture draws it; each mark has one name, and a mark clicked
// selects the sensor it is named for.
TEST_F(LocationSetupTest, ASpheresDetailsListPictureAndSelectionAgree)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    // What the dialog shows of a point: its name in the list, and the Coordinates group's
    // channel number, X and Y.
    struct Shown {
        std::string name, channel, x, y;
        bool operator==(const Shown&) const = default;
    };
    const auto show = [](std::ostream& out, const Shown& s) -> std::ostream& {
        return out << s.name << " [" << s.channel << "] " << s.x << ", " << s.y;
    };
    std::vector<std::pair<Shown, Shown>> picked, clicked; // (as shown, as the point is)
    std::vector<std::string> labelsAt; // two names at one place
    std::size_t sensorCount = 0, marks = 0;
    const auto gores = [&](QDialog& d) {
        auto& dialog = static_cast<CVesselPlotDlg&>(d);
        dialog.resize(1000, 640);
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog);
        sensorCount = dialog.SensorCount();
        QComboBox* list = dialog.item<QComboBox>(CVesselPlotDlg::IDC_POINTS);
        const auto shown = [&] {
            return Shown{list->currentText().toStdString(), dialog.itemText(CVesselPlotDlg::IDC_CHANNEL_TEXT),
                         dialog.itemText(CVesselPlotDlg::IDC_ENTRY_X), dialog.itemText(CVesselPlotDlg::IDC_ENTRY_Y)};
        };
        const auto actual = [&](const std::string& name) {
            const int point = list->itemData(list->findText(QString::fromStdString(name))).toInt();
            const TAG_LOC_SENSOR& p = dialog.Points().at(std::size_t(point));
            return Shown{name, std::to_string(p.channel + 1), std::to_string(p.x), std::to_string(p.y)};
        };
        for (int entry = 0; entry < list->count(); ++entry) {
            list->setCurrentIndex(entry);
            emit list->activated(entry);
            picked.emplace_back(shown(), actual(list->currentText().toStdString()));
        }

        // The picture as drawn: each mark with its name above it.
        RecordingCanvas drawn;
        static_cast<CVesselSchemeDlg&>(dialog).DrawPicture(drawn, dialog.Picture()->width(), dialog.Picture()->height());
        std::map<std::pair<int, int>, std::string> names;
        for (const auto& text : drawn.primitives(GdiCanvas::Shape::Text))
            names[{text.points[0].x, text.points[0].y}] += text.text;
        std::map<std::pair<int, int>, int> atPlace;
        for (const auto& mark : drawn.primitives(GdiCanvas::Shape::Ellipse)) {
            const GdiPoint corner = mark.points[0];
            if (++atPlace[{corner.x, corner.y}] == 2)
                labelsAt.push_back(names[{corner.x, corner.y - 18}]);
        }
        // Each mark clicked at its centre, the name above it read as the picture shows it.
        for (const auto& [corner, count] : atPlace) {
            ++marks;
            const std::string label = names[{corner.first, corner.second - 18}];
            QTest::mouseClick(dialog.Picture(), Qt::LeftButton, {}, QPoint(corner.first + 5, corner.second + 5));
            const Shown now = shown();
            Shown named = actual(label.substr(0, label.find('(')));
            clicked.emplace_back(now, named);
            // A sensor's own mark reads where it is drawn.
            if (label.find('(') == std::string::npos) {
                const int point = list->itemData(list->findText(QString::fromStdString(label))).toInt();
                const GdiPoint at = dialog.PlotOffsets(dialog.Points().at(std::size_t(point)));
                EXPECT_EQ(std::make_pair(at.x + 5, at.y + 20), corner) << label << " is drawn where it is";
            }
        }
        SaveRendering(dialog, RenderPath("sphere_details.png"));
        return DialogRunner::pressOk(dialog);
    };
    const std::vector<std::string> names = NewSphere(program, *frame, gores);
    ASSERT_EQ(sensorCount, 4u) << Questions();

    ASSERT_EQ(picked.size(), 4u);
    for (const auto& [seen, point] : picked) {
        std::ostringstream a, b;
        show(a, seen);
        show(b, point);
        EXPECT_TRUE(seen == point) << "picked in the list: " << a.str() << "; the point: " << b.str();
    }
    EXPECT_TRUE(labelsAt.empty()) << "two marks at one place, named " << ::testing::PrintToString(labelsAt);
    // Both poles, the pole copies of the second gore, both belt sensors and the second
    // sensor's image on the last gore's right edge.
    EXPECT_EQ(marks, 7u);
    for (const auto& [seen, named] : clicked) {
        std::ostringstream a, b;
        show(a, seen);
        show(b, named);
        EXPECT_TRUE(seen == named) << "clicked the mark of " << b.str() << "; shown: " << a.str();
    }
}

// The same sphere's zones stepped through in Edit Zones: the field between the zone buttons
// names each zone's corners whole, however long their names with their gore numbers.
TEST_F(LocationSetupTest, ASpheresZoneNamesReadWholeInTheZoneField)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    std::vector<std::tuple<QString, int, int>> zones; // text, room, need
    NewSphere(program, *frame, [&](QDialog& d) {
        auto& dialog = static_cast<CVesselPlotDlg&>(d);
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog);
        Click(dialog, CVesselPlotDlg::IDC_EDIT_ZONES);
        auto* field = dialog.item<QLineEdit>(CVesselPlotDlg::IDC_ZONE_TEXT);
        const int count = std::stoi(dialog.itemText(CVesselPlotDlg::IDC_ZONE_COUNT));
        for (int zone = 0; zone < count; ++zone) {
            if (zone > 0)
                Click(dialog, CVesselPlotDlg::IDC_NEXT_ZONE);
            QApplication::processEvents();
            // The room inside the edit's frame and its text margins.
            QStyleOptionFrame option;
            option.initFrom(field);
            option.rect = field->rect();
            option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
            const QRect inner = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field)
                                    .marginsRemoved(field->textMargins());
            // A line edit keeps two pixels of its own on either side of the text.
            zones.emplace_back(field->text(), inner.width() - 4, field->fontMetrics().horizontalAdvance(field->text()));
            if (zone == 0)
                SaveRendering(dialog, RenderPath("sphere_zone_field.png"));
        }
        return DialogRunner::pressCancel(dialog);
    });
    ASSERT_FALSE(zones.empty()) << Questions();
    for (const auto& [text, room, need] : zones) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_GE(room, need) << "the zone " << text.toStdString() << " is cut";
    }
}

// The same sphere's zones stepped through as an operator does: every click where "-->" stood
// when zone editing began. The field names each zone without moving a button, so each click
// reaches "-->" again, never "--" beside it, and no zone is deleted.
TEST_F(LocationSetupTest, ClicksWhereASpheresNextZoneStoodStepThroughTheZonesAndDeleteNone)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    const int buttons[] = {CVesselPlotDlg::IDC_PREV_ZONE, CVesselPlotDlg::IDC_ADD_ZONES,
                           CVesselPlotDlg::IDC_DELETE_ZONE, CVesselPlotDlg::IDC_NEXT_ZONE};
    std::map<int, std::string> before, after; // each button's place in the dialog
    std::vector<std::string> texts, under;    // each zone's text; what each click reached
    int count = 0, left = 0;
    NewSphere(program, *frame, [&](QDialog& d) {
        auto& dialog = static_cast<CVesselPlotDlg&>(d);
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog);
        // The layouts the last change asked for, applied as the event loop applies them before
        // the operator's next click.
        const auto laidOut = [&dialog] {
            for (int round = 0; round < 3; ++round) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                dialog.layout()->activate();
            }
        };
        const auto place = [&dialog](int id) {
            const QWidget* button = dialog.item<QWidget>(id);
            const QPoint at = button->mapTo(&dialog, QPoint(0, 0));
            return std::to_string(at.x()) + "," + std::to_string(at.y()) + " " + std::to_string(button->width()) +
                   "x" + std::to_string(button->height());
        };
        const auto zoneText = [&dialog] {
            return dialog.item<QLineEdit>(CVesselPlotDlg::IDC_ZONE_TEXT)->text().toStdString();
        };
        Click(dialog, CVesselPlotDlg::IDC_EDIT_ZONES);
        laidOut();
        for (int id : buttons)
            before[id] = place(id);
        const QWidget* next = dialog.item<QWidget>(CVesselPlotDlg::IDC_NEXT_ZONE);
        const QPoint spot = next->mapTo(&dialog, next->rect().center());
        count = std::stoi(dialog.itemText(CVesselPlotDlg::IDC_ZONE_COUNT));
        texts.push_back(zoneText());
        // Round every zone and back to the first.
        for (int click = 0; click < count; ++click) {
            QWidget* target = dialog.childAt(spot);
            if (target == nullptr)
                break;
            const auto* button = qobject_cast<QAbstractButton*>(target);
            under.push_back(button != nullptr ? button->text().toStdString() : target->metaObject()->className());
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&dialog, spot));
            laidOut();
            texts.push_back(zoneText());
            if (click == 0)
                SaveRendering(dialog, RenderPath("sphere_zone_steps.png"));
        }
        for (int id : buttons)
            after[id] = place(id);
        left = std::stoi(dialog.itemText(CVesselPlotDlg::IDC_ZONE_COUNT));
        return DialogRunner::pressCancel(dialog);
    });
    ASSERT_GT(count, 1) << Questions();
    EXPECT_EQ(left, count) << "a click deleted a zone";
    ASSERT_EQ(under.size(), std::size_t(count));
    for (const std::string& reached : under)
        EXPECT_EQ(reached, "-->");
    for (int id : buttons)
        EXPECT_EQ(after[id], before[id]) << "button " << id << " moved";
    ASSERT_EQ(texts.size(), std::size_t(count) + 1);
    EXPECT_EQ(texts.front(), texts.back()) << "the round ends on the first zone";
    EXPECT_NE(texts[0], texts[1]);
}

// Location > Edit current location as the program runs it, without a script: the set-up fills
// its lists as it opens, after the dialog was laid out, and its "Page:" list still reads its
// page whole, with the group chosen in the list.
TEST_F(LocationSetupTest, TheSetUpsPageListReadsWholeAsTheDialogOpens)
{
    const fs::path lfg = dir / "plate.lfg";
    loc_test::WriteLfg(lfg, {loc_test::CornerPlate(1000, 500)}, kChannels);
    CMainApp program(ProgramOptions({lfg}));
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    QString text;
    int room = -1, need = -1;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible() || !widget->inherits("CLinearLocSetupDlg"))
                continue;
            poll.stop();
            auto& dialog = static_cast<CLinearLocSetupDlg&>(*widget);
            QTreeWidget* list = dialog.GroupList();
            list->setCurrentItem(list->topLevelItem(0));
            QApplication::processEvents();
            auto* page = dialog.item<QComboBox>(CLinearLocSetupDlg::IDC_PAGE);
            text = page->currentText();
            QStyleOptionComboBox option;
            option.initFrom(page);
            option.editable = page->isEditable();
            room = page->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, page).width();
            need = page->fontMetrics().horizontalAdvance(text);
            SaveRendering(dialog, RenderPath("location-setup-page-list.png"));
            dialog.reject();
            return;
        }
    });
    poll.start();
    FindAction(*frame, "&Edit current location")->trigger();
    EXPECT_EQ(text.toStdString(), "All windows") << Questions();
    EXPECT_GE(room, need) << "the page is cut";
}

} // namespace
