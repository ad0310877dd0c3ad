#pragma once

#include "main/location/TagLocElements.h"

class TAG_LOC_GROUP;

#include <cstdint>
#include <optional>
#include <vector>

// A refusal of a channel dialog's OK: the message of the string table, with the belt count in
// place of its %d when the message names one.
struct ChannelRefusal {
    std::uint32_t messageId = 0;
    std::optional<std::int32_t> belts;

    bool operator==(const ChannelRefusal&) const = default;
};

// The rules of the cone, sphere and bottom channel dialogs: which sensors they take, what
// their OK refuses, and the point kinds they hand back. The belt layouts divide the sensors
// among the belts, so a choice that leaves a belt without two sensors is refused here.
class VesselChannelRules {
public:
    static constexpr std::uint32_t kInvalidGeometry = 148;
    static constexpr std::uint32_t kInputError = 151;
    static constexpr std::uint32_t kTooFewChannels = 152;
    static constexpr std::uint32_t kBeltsRefused = 10019;
    static constexpr std::uint32_t kBeltOnBoard = 10020;
    static constexpr std::uint32_t kBeltsNotFilled = 10021;
    static constexpr std::uint32_t kFewLeftCover = 10022;
    static constexpr std::uint32_t kFewRightCover = 10023;

    // The sphere's involute methods.
    enum Method : std::int32_t { Sectorial = 0, Cube = 1, Optional = 2 };

    // The cone's sensors: those on the shell (kinds 0, 1, 2 and 5); cover centres and other
    // kinds are left out.
    static std::vector<TAG_LOC_SENSOR> ConeSensors(const std::vector<TAG_LOC_SENSOR>& sensors);
    // Fewer than two belts, or more than two with fewer than two sensors a belt.
    static std::optional<ChannelRefusal> CheckCone(std::int32_t belts, std::size_t sensors);

    // The sphere's choice: both poles on two channels for the sectorial method, at least eight
    // sensors for the cube, at least two sensors a belt between the poles.
    static std::optional<ChannelRefusal> CheckSphere(std::int32_t method, std::int32_t top, std::int32_t bottom,
                                                     std::size_t sensors, std::int32_t belts);
    // Kinds 6 (top) and 7 (bottom) for the sectorial method, 0 for every other sensor.
    static void MarkPoles(std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t method, std::int32_t top,
                          std::int32_t bottom);

    // The channel of the first sensor of this kind, or `otherwise`; with `last` the last one.
    static std::int32_t ChannelOfKind(const std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t kind,
                                      std::int32_t otherwise, bool last = false);
    // The bottom's centre sensor gets kind 6, every other sensor 0.
    static void MarkCentre(std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t centre);
    // Whether a sensor of the list has this channel.
    static bool HasChannel(const std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t channel);

    // A vessel group whose layout cannot be computed, as a file may hold it past the channel
    // dialogs: a cone whose end radii round to one value (its slope would be infinite) or of
    // fewer than two belts, a cylinder without belts, a sphere laid out in belts that leave no
    // sensor a belt between the poles. Such a group gets no details dialog.
    static std::optional<ChannelRefusal> CheckLayout(const TAG_LOC_GROUP& group);

    // What a Change button offers besides a list: one record for every channel of the system
    // that the list does not hold and that is not excluded, in ascending order, coloured as
    // its channel.
    template <typename Colour>
    static std::vector<TAG_LOC_SENSOR> Offered(const std::vector<TAG_LOC_SENSOR>& list, std::uint32_t channelCount,
                                               const std::vector<std::int32_t>& excluded, Colour colour)
    {
        std::vector<TAG_LOC_SENSOR> offered;
        for (std::uint32_t c = 0; c < channelCount; ++c) {
            const auto channel = std::int32_t(c);
            bool skip = HasChannel(list, channel);
            for (std::int32_t e : excluded)
                skip = skip || e == channel;
            if (!skip)
                offered.push_back({channel, 0, 0, 0, colour(c)});
        }
        return offered;
    }
};
