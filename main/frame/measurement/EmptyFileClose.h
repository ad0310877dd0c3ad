#pragma once

#include <memory>

class BinaryFile;

// Closes a measurement file and removes it from disk when it got no byte: a measurement
// prepared but never started leaves nothing behind. The file removed is the one that was
// opened, by its own path, never a name read elsewhere: a header may name another
// measurement's file by then.
void CloseDroppingEmpty(std::unique_ptr<BinaryFile>& file);
