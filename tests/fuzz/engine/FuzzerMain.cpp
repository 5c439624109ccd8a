// libFuzzer entry of one fuzz target: PARVANE_FUZZ_ENTRY names the entry
// function (set per executable by CMake).

#include "FuzzTargets.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Qt's file and text services want an application object.
    static QCoreApplication app(*argc, *argv);
    fuzz::ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzz::PARVANE_FUZZ_ENTRY(data, size);
}
