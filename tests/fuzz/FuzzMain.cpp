// libFuzzer entry of one target; B2B_FUZZ_TARGET names it (see FuzzTargets.cpp).
#include "tests/fuzz/FuzzTargets.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>
#include <cstring>

namespace {
Fuzz::Target target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The remembered password's key file goes to a scratch configuration folder, not the user's.
    const QByteArray config = QDir::tempPath().toUtf8() + "/b2b-fuzz-config";
    qputenv("XDG_CONFIG_HOME", config);
    static QCoreApplication app(*argc, *argv);
    Fuzz::initialize();
    size_t count = 0;
    const Fuzz::Entry* all = Fuzz::targets(&count);
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(all[i].name, B2B_FUZZ_TARGET) == 0)
            target = all[i].run;
    if (!target)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return target(data, size);
}
