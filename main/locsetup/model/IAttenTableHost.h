#pragma once

// The application's attenuation table, which the per-type set-up fills from a group before a
// details dialog and reads back after OK, and which the attenuation dialog edits: pairs of
// floats (distance in metres, amplitude in dB). Setting the count first sizes the table, so
// a copy never reads or writes past it.
class IAttenTableHost {
public:
    virtual ~IAttenTableHost() = default;

    virtual int GetAttenCount() const = 0;
    virtual void SetAttenCount(int count) = 0;
    // Copies GetAttenCount() pairs out of, or into, the table.
    virtual void GetAttenTable(float* pairs) const = 0;
    virtual void SetAttenTable(const float* pairs) = 0;
};
