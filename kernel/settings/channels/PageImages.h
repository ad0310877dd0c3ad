#pragma once

#include <QPixmap>

#include <cstdint>

// The row images of the channel pages, drawn here: switches that read as off and on, with a
// graph symbol (shown), a disk (saved), a waveform (capturing), a dial (parametric input on)
// or a pulse (calibrator on). Each page sets its list's icon size to the image size.
namespace PageImages {

// Main settings: 72 x 13; image = 2 x on + shown.
QPixmap ChannelSwitch(bool on, bool shown);
// Oscilloscope: 72 x 13; letter A (input 0) or B, with a disk when saved and a waveform when
// capturing.
QPixmap OscSwitch(int input, bool on, bool saved);
// Parametric inputs (dial) and calibrators (pulse): 37 x 13, empty when off.
QPixmap Dial(bool on);
QPixmap Pulse(bool on);

// Conversions between the records' 0x00BBGGRR colours and Qt's.
QColor ToQColor(std::uint32_t colourRef);
std::uint32_t FromQColor(const QColor& colour);

} // namespace PageImages
