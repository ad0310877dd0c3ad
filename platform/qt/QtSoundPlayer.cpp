/*
 * Plays one WAV sound at a time through a QSoundEffect that lives on the UI thread. A start takes
 * the next number from started_; the effect's signals, stop() and the destructor report ends by
 * raising endedUpTo_, and a waiting caller compares its own number with both. mutex_ guards these
 * two counters, while current_ and copy_ are touched on the UI thread. The public play calls check
 * the WAV data first, then the output device, and only then start the sound.
 */
#include "platform/qt/QtSoundPlayer.h"

#include "platform/WavFile.h"
#include "platform/qt/QtEventPump.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMetaObject>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace plat {

namespace {

// Beyond its own length a sound gets this long, plus a tenth of its length, to load and start.
constexpr std::chrono::milliseconds kStartMargin{1000};

// The factor 1100 is a second in milliseconds plus the tenth, and the +1 makes up for the cut
// fraction. Two seconds of 44100 Hz sound with blockAlign 4 are 352800 bytes: 2200 + 1 + 1000 =
// 3201 ms.
std::chrono::milliseconds lengthOf(const WavFile::Info& info)
{
    const double bytesPerSecond = static_cast<double>(info.sampleRate) * info.blockAlign;
    const double seconds = static_cast<double>(info.dataSize) / bytesPerSecond;
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1100.0) + 1) + kStartMargin;
}

// A temporary file of our own (mode 0600) holding the bytes; removed when the last owner
// lets go of it.
std::shared_ptr<const std::filesystem::path> writeTemporaryCopy(std::span<const std::uint8_t> bytes)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ae-sound-XXXXXX.wav").string();
    // The 4 is the length of ".wav": mkstemps replaces the six X before it, and pattern then holds
    // the real name.
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        return nullptr;
    // Owned before the first write, so each failure return below also removes the half-written
    // file.
    std::shared_ptr<const std::filesystem::path> owned(
        new std::filesystem::path(pattern), [](const std::filesystem::path* path) {
            std::error_code ec;
            std::filesystem::remove(*path, ec);
            delete path;
        });
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered, so the loop goes on from what was taken.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            ::close(fd);
            return nullptr;
        }
        written += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 ? owned : nullptr;
}

bool refuse(const std::filesystem::path& file, WavFile::Error error)
{
    std::fprintf(stderr, "sound %s not played: %s\n", file.string().c_str(), WavFile::describe(error));
    return false;
}

} // namespace

QtSoundPlayer::QtSoundPlayer(bool requireOutputDevice)
    : requireOutputDevice_(requireOutputDevice), uiThread_(QCoreApplication::instance()->thread()), effect_(std::make_unique<QSoundEffect>())
{
    QObject::connect(effect_.get(), &QSoundEffect::playingChanged, effect_.get(), [this] {
        if (!effect_->isPlaying() && effect_->status() != QSoundEffect::Loading)
            markEnded(current_);
    });
    // A file that fails to load may never start playing; without this its waiter would sit until
    // the limit.
    QObject::connect(effect_.get(), &QSoundEffect::statusChanged, effect_.get(), [this] {
        if (effect_->status() == QSoundEffect::Error)
            markEnded(current_);
    });
}

// Marking the last number given out also covers sounds whose start is still queued.
QtSoundPlayer::~QtSoundPlayer()
{
    effect_->stop();
    std::uint64_t last = 0;
    {
        std::lock_guard lock(mutex_);
        last = started_;
    }
    markEnded(last);
}

bool QtSoundPlayer::hasOutputDevice() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool QtSoundPlayer::canPlay() const
{
    return !requireOutputDevice_ || hasOutputDevice();
}

// The effect is the context object of the queued call: Qt drops the call if the effect is
// destroyed first, so the captured this isn't used after that.
void QtSoundPlayer::runOnUiThread(std::function<void()> call)
{
    if (QThread::currentThread() == uiThread_)
        call();
    else
        QMetaObject::invokeMethod(effect_.get(), std::move(call), Qt::QueuedConnection);
}

// The number is taken before the hand-over to the UI thread. If sound 3 is still queued when the
// UI thread starts sound 4, the late call finds 3 != 4 and leaves sound 4 playing. The call holds
// its share of copy, so a temporary file exists until then.
std::uint64_t QtSoundPlayer::start(const std::filesystem::path& file,
                                   std::shared_ptr<const std::filesystem::path> copy)
{
    std::uint64_t sound = 0;
    {
        std::lock_guard lock(mutex_);
        sound = ++started_;
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    runOnUiThread([this, sound, url, copy] {
        {
            std::lock_guard lock(mutex_);
            if (sound != started_) // a later sound came first
                return;
        }
        const std::uint64_t previous = current_;
        effect_->stop();
        // Marked by hand because stop() signals nothing for a sound that never began to play. It
        // also wakes the waiters of sounds skipped in between.
        markEnded(previous);
        // Set only after stop(), so that an end signalled by the stop counts for the previous
        // sound.
        current_ = sound;
        copy_ = copy;
        effect_->setSource(url);
        effect_->play();
    });
    return sound;
}

// Taking the maximum keeps a late report for an older sound from lowering the mark. Two wake-ups
// are needed: ended_ for callers blocked on other threads, the event pump for one waiting on the
// UI thread.
void QtSoundPlayer::markEnded(std::uint64_t sound)
{
    {
        std::lock_guard lock(mutex_);
        endedUpTo_ = std::max(endedUpTo_, sound);
    }
    ended_.notify_all();
    QtEventPump::wake(uiThread_);
}

void QtSoundPlayer::waitForEnd(std::uint64_t sound, std::chrono::milliseconds limit)
{
    const auto over = [this, sound] {
        std::lock_guard lock(mutex_);
        return endedUpTo_ >= sound || started_ > sound;
    };
    // The effect's signals arrive on this thread, so it must go on handling events while it waits.
    if (QThread::currentThread() == uiThread_) {
        QtEventPump::pumpUntil(over, static_cast<int>(limit.count()));
        return;
    }
    std::unique_lock lock(mutex_);
    // The lambda over can't serve here: it locks mutex_, which this thread holds whenever the
    // condition is tested.
    ended_.wait_for(lock, limit, [&] { return endedUpTo_ >= sound || started_ > sound; });
}

bool QtSoundPlayer::play(const std::filesystem::path& file)
{
    if (const auto error = WavFile::checkFile(file); error != WavFile::Error::None)
        return refuse(file, error);
    if (!canPlay())
        return false;
    // Made absolute now, as the effect may open the file later, after the working directory has
    // changed. True means the start was handed over, not that the sound was heard.
    start(std::filesystem::absolute(file), nullptr);
    return true;
}

// True also when the wait ended through the limit, a stop or a later sound.
bool QtSoundPlayer::playAndWait(const std::filesystem::path& file)
{
    WavFile::Info info;
    if (const auto error = WavFile::checkFile(file, &info); error != WavFile::Error::None)
        return refuse(file, error);
    if (!canPlay())
        return false;
    waitForEnd(start(std::filesystem::absolute(file), nullptr), lengthOf(info));
    return true;
}

bool QtSoundPlayer::playImageAndWait(std::span<const std::uint8_t> wavImage)
{
    WavFile::Info info;
    if (const auto error = WavFile::check(wavImage, &info); error != WavFile::Error::None)
        return refuse("(memory)", error);
    if (!canPlay())
        return false;
    // The sound effect plays files only: the image goes to a private temporary file that
    // lives as long as the sound.
    const auto copy = writeTemporaryCopy(wavImage);
    if (!copy)
        return false;
    const std::filesystem::path& file = *copy;
    waitForEnd(start(file, copy), lengthOf(info));
    return true;
}

void QtSoundPlayer::stop()
{
    std::uint64_t sound = 0;
    {
        std::lock_guard lock(mutex_);
        sound = started_;
    }
    markEnded(sound); // a waiting caller returns at once
    runOnUiThread([this] { effect_->stop(); });
}

} // namespace plat
