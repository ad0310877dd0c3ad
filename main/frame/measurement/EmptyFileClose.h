#pragma once

#include <memory>

class BinaryFile;

// Closes a measurement file and removes it from disk when it got no byte: a measurement
// prepared but never started leaves nothing behind. The file removed is the one that was
// opened, by its own path, never a name read elsewhere: a header may name another
// measurement's file by then.
void CloseDroppingEmpty(std::unique_ptr<BinaryFile>& file);

// Closes a measurement file that never started and removes it whatever it got (a head a full
// disk cut short): it holds no hit. An open file is removed while still held; one already let
// go only when no other program has begun recording into it since.
void CloseRemoving(std::unique_ptr<BinaryFile>& file);
