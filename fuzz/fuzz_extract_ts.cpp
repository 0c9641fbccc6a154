// The extraction entry point over arbitrary bytes, as kind 2 (a ".ts" file).
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzExtraction(data, size, 2);
    return 0;
}
