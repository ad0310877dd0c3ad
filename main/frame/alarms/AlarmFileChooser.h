#pragma once

#include "main/frame/pages/FrameFileChooser.h"

// The alarm dialogs ask for files through the frame's file prompt.
using AlarmFileChooser = FrameFileChooser;
