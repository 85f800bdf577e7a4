#pragma once

#include <QString>

// The computer's identity: the processor identifier as 16 upper-case hex digits (CPUID leaf 1, EDX then
// EAX, the form the Windows management interface reports), or the system's own machine id where CPUID is
// missing (/etc/machine-id on Linux, the MachineGuid of the registry on Windows).
class MachineId
{
public:
    static QString processorId();
    // Tests give the computer another identity; empty restores the real one.
    static void setOverride(const QString& id);

    static QString fromCpuidRegisters(quint32 eax, quint32 edx);

private:
    // The system's machine id, upper case (one file per system: MachineIdLinux.cpp, MachineIdWindows.cpp).
    static QString systemId();
};
