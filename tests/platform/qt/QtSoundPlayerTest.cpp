#include "platform/qt/QtSoundPlayer.h"

#include "TempDir.h"
#include "tests/platform/WavBuilder.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(QtSoundPlayer, RefusesFilesThatAreNotSoundWavFiles)
{
    TempDir dir;
    auto truncated = WavBuilder::goodSound();
    truncated.resize(truncated.size() / 2);
    const auto notWav = written(dir / "text.wav", {'h', 'e', 'l', 'l', 'o'});
    const auto cut = written(dir / "cut.wav", truncated);
    plat::QtSoundPlayer player;
    EXPECT_FALSE(player.play(dir.path() / "missing.wav"));
    EXPECT_FALSE(player.play(notWav));
    EXPECT_FALSE(player.playAndWait(cut));
    EXPECT_FALSE(player.playImageAndWait(truncated));
}

TEST(QtSoundPlayer, PlaysAGoodSoundWhenThereIsAnOutputDevice)
{
    plat::QtSoundPlayer player;
    EXPECT_EQ(player.hasOutputDevice(), !QMediaDevices::audioOutputs().isEmpty());
    // A tenth of a second of silence; without a device nothing can play and the answer is no.
    const auto image = WavBuilder::goodSound(1600);
    EXPECT_EQ(player.playImageAndWait(image), player.hasOutputDevice());
    TempDir dir;
    EXPECT_EQ(player.play(written(dir / "good.wav", image)), player.hasOutputDevice());
    player.stop();
}

} // namespace

namespace {

TEST(QtSoundPlayer, WaitingForASoundEndsEvenWhereNoAudioCanPlay)
{
    // Whether the back-end plays, fails or never answers, the wait is bounded by the sound.
    plat::QtSoundPlayer player(false);
    const auto image = WavBuilder::goodSound(1600);
    EXPECT_TRUE(player.playImageAndWait(image));
    std::atomic<bool> done{false};
    bool offThread = false;
    std::thread alarm([&] {
        offThread = player.playImageAndWait(image);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    alarm.join();
    EXPECT_TRUE(offThread);
}

} // namespace
