// The extraction entry point over arbitrary bytes, as kind 0 (a ".mov" file).
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzExtraction(data, size, 0);
    return 0;
}
