// The extraction entry point over arbitrary bytes, as kind 1 (a ".mp4" file).
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzExtraction(data, size, 1);
    return 0;
}
