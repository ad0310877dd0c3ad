// The libFuzzer entry of one target; the build names the target with AE_FUZZ_ENTRY.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return AE_FUZZ_ENTRY(data, size);
}
