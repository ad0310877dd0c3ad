#pragma once

#include <cstdio>
#include <memory>
#include <string>

// An unnamed temporary file holding the given bytes, read from its start, removed once closed.
struct ScratchFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using ScratchFile = std::unique_ptr<std::FILE, ScratchFileCloser>;

inline ScratchFile ScratchFileWith(const std::string& bytes)
{
    ScratchFile f(std::tmpfile());
    std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    std::rewind(f.get());
    return f;
}
