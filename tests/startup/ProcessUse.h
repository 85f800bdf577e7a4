#pragma once

#include <QtGlobal>

// What the test process holds, as its system counts it (one file per system).
// Resident memory after the allocator has given back what it keeps of freed memory; -1 when unknown.
qint64 residentBytes();
// Files, sockets and other handles the process has open.
int openFiles();
