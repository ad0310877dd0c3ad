#pragma once

#include "main/datafiles/FrameFileChooser.h"

// The alarm dialogs ask for files through the frame's file prompt.
using AlarmFileChooser = FrameFileChooser;
