#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// What the data and waveform exports share about the files chosen as their inputs.
namespace export_inputs {

// True when the file's extension is the given one (with its dot, lower case), in any case:
// the file chooser's "All files" lets other files through, and they are skipped.
bool HasExtension(const std::filesystem::path& input, std::string_view lowerExtension);
// "n\count: ", the start of the progress caption while the n-th of count files is exported.
std::string CountPrefix(std::size_t index, std::size_t count);

} // namespace export_inputs
