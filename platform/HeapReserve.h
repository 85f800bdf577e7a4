#pragma once

#include <cstddef>

// Keeps the memory a long piece of work frees and takes again over and over (a PDF export frees each page's
// content and compression buffers and allocates them again for the next page) inside the process while it
// runs, instead of handing it back to the system and faulting it in again page after page. When the last
// reserve ends, the memory is given back. Reserves nest; use them from the main thread.
class HeapReserve
{
public:
    explicit HeapReserve(std::size_t bytes = std::size_t(64) << 20);
    ~HeapReserve();
    HeapReserve(const HeapReserve&) = delete;
    HeapReserve& operator=(const HeapReserve&) = delete;
};
