/*
 * Drives CAlarmSoundQueue against a player whose sounds last until the test releases them, which
 * makes "while a sound is playing" a state the test can hold. Reset supplies the sounds, enqueuing
 * adds an alarm by its index from 0, and the queue's thread plays them in turn. Each step that
 * depends on playback first waits for the player's start count, and WaitIdle comes before the
 * final comparison, since the thread runs beside the test. The player is declared before the queue
 * so that it outlives that thread.
 */
#include "GatedSoundPlayer.h"
#include "kernel/alarms/CAlarmSoundQueue.h"

#include <gtest/gtest.h>

namespace {

using Sounds = std::vector<CAlarmSoundQueue::SoundPtr>;

// The sound data is left empty, so the queue plays by file name and the player's record shows
// names such as "a.wav".
Sounds Named(std::initializer_list<const char*> names)
{
    Sounds sounds;
    for (const char* name : names)
        sounds.push_back(std::make_shared<CAlarmSoundQueue::Sound>(CAlarmSoundQueue::Sound{name, {}}));
    return sounds;
}

TEST(AlarmSoundQueue, AnAlarmQueuedTwiceBeforeItPlaysIsQueuedOnce)
{
    GatedSoundPlayer player;
    CAlarmSoundQueue queue(player);
    queue.Reset(Named({"a.wav", "b.wav"}));
    EXPECT_TRUE(queue.EnqueueAndStart(0, true));
    // Without this wait the first sound might still be waiting, and the test would not show that a
    // playing alarm keeps its place in the queue.
    ASSERT_TRUE(player.waitStarted(1));
    EXPECT_TRUE(queue.EnqueueAndStart(1, true));
    EXPECT_FALSE(queue.EnqueueAndStart(1, true));
    // Queued numbers are the alarm index plus 1. Alarm 1 is still listed while it plays, and the
    // second request for alarm 2 added nothing.
    EXPECT_EQ(queue.Queued(), (std::vector<std::uint32_t>{1, 2}));
    player.release();
    ASSERT_TRUE(player.waitStarted(2));
    player.release();
    ASSERT_TRUE(queue.WaitIdle(20000));
    EXPECT_EQ(player.started(), (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_TRUE(queue.Queued().empty());
}

TEST(AlarmSoundQueue, ClearingDuringPlaybackLetsTheSoundEndAndPlaysNothingMore)
{
    GatedSoundPlayer player;
    CAlarmSoundQueue queue(player);
    queue.Reset(Named({"a.wav", "b.wav", "c.wav"}));
    queue.EnqueueAndStart(0, true);
    ASSERT_TRUE(player.waitStarted(1));
    queue.Enqueue(1);
    queue.Enqueue(2);
    // The playing entry leaves the list too, though its sound goes on until released. The thread
    // must then cope with a list that no longer holds what it just played.
    queue.Clear();
    EXPECT_TRUE(queue.Queued().empty());
    player.release();
    ASSERT_TRUE(queue.WaitIdle(20000));
    EXPECT_EQ(player.started(), (std::vector<std::string>{"a.wav"}));
}

TEST(AlarmSoundQueue, ANewAlarmSetNeverLosesItsFirstQueuedSound)
{
    GatedSoundPlayer player;
    CAlarmSoundQueue queue(player);
    queue.Reset(Named({"old.wav"}));
    queue.EnqueueAndStart(0, true);
    ASSERT_TRUE(player.waitStarted(1));
    // New alarms arrive while the old sound plays; the new first alarm fires at once.
    queue.Reset(Named({"new.wav"}));
    // The new alarm has the same number, 1, as the sound still playing. It must neither be dropped
    // as a duplicate nor be removed when the old sound ends.
    queue.EnqueueAndStart(0, true);
    player.release();
    ASSERT_TRUE(player.waitStarted(2));
    player.release();
    ASSERT_TRUE(queue.WaitIdle(20000));
    EXPECT_EQ(player.started(), (std::vector<std::string>{"old.wav", "new.wav"}));
}

TEST(AlarmSoundQueue, TheThreadEndsWhenTheQueueIsEmptyAndStartsAgainOnDemand)
{
    GatedSoundPlayer player;
    CAlarmSoundQueue queue(player);
    queue.Reset(Named({"a.wav"}));
    // Each round drains the queue completely, so the second and third requests find no thread and
    // have to start one.
    for (int round = 1; round <= 3; ++round) {
        queue.EnqueueAndStart(0, true);
        ASSERT_TRUE(player.waitStarted(static_cast<std::size_t>(round)));
        player.release();
        ASSERT_TRUE(queue.WaitIdle(20000));
        EXPECT_FALSE(queue.IsThreadRunning());
    }
    EXPECT_EQ(player.started().size(), 3u);
}

TEST(AlarmSoundQueue, WithoutStartTheAlarmWaitsInTheQueue)
{
    GatedSoundPlayer player;
    CAlarmSoundQueue queue(player);
    queue.Reset(Named({"a.wav", "b.wav"}));
    queue.EnqueueAndStart(1, false);
    EXPECT_FALSE(queue.IsThreadRunning());
    EXPECT_EQ(queue.Queued(), (std::vector<std::uint32_t>{2}));
    EXPECT_FALSE(queue.Enqueue(5)) << "no such alarm";
}

TEST(AlarmSoundQueue, SwitchedOffItEmptiesAndRefusesUntilSwitchedOnAgain)
{
    GatedSoundPlayer player;
    CAlarmSoundQueue queue(player);
    queue.Reset(Named({"a.wav", "b.wav"}));
    ASSERT_TRUE(queue.Enqueue(0));
    queue.SetOn(false);
    EXPECT_TRUE(queue.Queued().empty());
    EXPECT_FALSE(queue.EnqueueAndStart(1, true)) << "an alarm firing as the switch goes off queues nothing";
    EXPECT_FALSE(queue.IsThreadRunning());
    queue.SetOn(true);
    EXPECT_TRUE(queue.Enqueue(1));
    EXPECT_EQ(queue.Queued(), (std::vector<std::uint32_t>{2}));
}

TEST(AlarmSoundQueue, DestructionStopsThePlayingSoundAndJoins)
{
    GatedSoundPlayer player;
    {
        CAlarmSoundQueue queue(player);
        queue.Reset(Named({"a.wav", "b.wav"}));
        queue.EnqueueAndStart(0, true);
        queue.Enqueue(1);
        // The gate is still closed when the queue goes out of scope. Its destructor has to call
        // the player's stop(), which ends the wait; otherwise the join would hang. The queued
        // second sound must not start.
        ASSERT_TRUE(player.waitStarted(1));
    }
    EXPECT_EQ(player.started(), (std::vector<std::string>{"a.wav"}));
}

} // namespace
