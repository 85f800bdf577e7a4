#pragma once

#include <cstddef>
#include <cstdint>

// The fuzzed entry points: each reads one input the way the program reads it from outside (a web page, a
// file the dealer or the vendor supplies) and checks what must hold for any input. A broken rule aborts, so
// libFuzzer and the replay test both see it as a crash.
namespace Fuzz {

using Target = int (*)(const uint8_t* data, size_t size);

struct Entry {
    const char* name; // also the folder of its corpus and reproducers under tests/fuzz/
    Target run;
};

// Every target, in a fixed order.
const Entry* targets(size_t* count);

// One-time set-up shared by every target (a scratch folder, the program folder, the grid's texts).
void initialize();

} // namespace Fuzz
