#include "FuzzTargets.h"

#include "common/ui/ImageCanvas.h"
#include "main/graphs/MetafilePlayer.h"
#include "main/graphs/files/MetafileReader.h"

#include <QGuiApplication>

#include <string_view>

namespace fuzz {

namespace {

// Text is drawn with real fonts, which need the application object; off-screen, so that no
// display is needed.
void NeedApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_metafile_play";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroyed among the other statics at exit, it would
    // leave Qt's font caches to be reported as leaks.
    static const QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

} // namespace

// The input read as a picture and played as a graph draws it: stretched over a placement in a
// graph's 2047 x 2047 logical space with the Y axis up, and over a rectangle of a plain
// canvas larger than the canvas itself.
int MetafilePlay(const std::uint8_t* data, std::size_t size)
{
    const std::optional<MetafilePicture> picture =
        MetafileReader::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!picture)
        return 0;
    NeedApplication();
    ImageCanvas graph(QSize(160, 120), RGB(255, 255, 255));
    graph.SetMapMode(MM_ANISOTROPIC);
    graph.SetWindowExt(2047, 2047);
    graph.SetViewportOrg(0, 120);
    graph.SetViewportExt(160, -120);
    MetafilePlayer::Play(graph, *picture, {200, 1800, 1800, 300});
    ImageCanvas plain(QSize(64, 64), RGB(255, 255, 255));
    MetafilePlayer::Play(plain, *picture, {0, 0, 2048, 2048});
    return 0;
}

} // namespace fuzz
