#pragma once

#include "SoakEvent.h"

#include <cstdint>
#include <string>
#include <vector>

// A soak run's events, drawn from its seed: the same seed gives the same plan. The events
// follow what the operator's program can do in the state the plan has led it to (a Start
// once a measurement is prepared, a Continue after a Pause), and the edges come at random
// between them: the disk, the link, a second program, a deleted file, the signals. A Stop is
// placed near a pulse limit's restart now and then.
// Seeds from kWidened on draw wider plans: pulse limits from 300 to 5,000, the disk full at a
// restart's heads with its box left up, SIGTERM at a restart, Stop then Exit at once, a
// second program on the same modules, a save folder named as people name them; and, unless
// given, the modules' rate and the number of events. Seeds below it keep the plans they
// always drew, so that a seed named once replays as it did.
class SoakPlan {
public:
    static constexpr std::uint64_t kWidened = 1000000;

    struct Shape {
        std::size_t events = 12;
        // Hits per second of all channels, to place a Stop near a pulse limit.
        double hitsPerSecond = 800;
    };
    // Where the measurements are saved, under the run's folder.
    struct SaveFolder {
        enum class Kind { Plain, Long, NotAscii, Hash } kind = Kind::Plain;
        // Long, NotAscii: the characters of a data file's full name in it, up to what a
        // measurement's header holds (254 of a path in the code page, 126 of one with letters
        // outside it), so that the program takes the folder and records there.
        std::uint32_t length = 0;
        // NotAscii: its letters are of the system's code page (Cyrillic), else outside it.
        bool codePage = false;
    };

    static bool Widened(std::uint64_t seed) { return seed >= kWidened; }
    // A widened seed's rate per channel (200 to 5,000 hits per second) and its events (12 to 24).
    static double DrawnRate(std::uint64_t seed);
    static std::size_t DrawnEvents(std::uint64_t seed);

    static SoakPlan Draw(std::uint64_t seed, const Shape& shape);
    // A plan written by hand, one event a line as Text prints them ("12.345 s NewMeasurement
    // pulses=2000 restart"); blank lines and lines from '#' on are left out. False, with the
    // line in `error`, at a line that is no event.
    static bool Read(const std::string& text, SoakPlan& plan, std::string& error);

    const std::vector<SoakEvent>& Events() const { return events_; }
    const SaveFolder& Folder() const { return folder_; }
    // One event a line, as a failure report prints it.
    std::string Text() const;
    bool Has(SoakEvent::Kind kind) const;

private:
    std::vector<SoakEvent> events_;
    SaveFolder folder_;
};
