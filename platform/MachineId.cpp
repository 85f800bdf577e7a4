/*
 * Gives the computer's processor identifier from CPUID leaf 1 on x86, falling back to the system's
 * machine id elsewhere; an override set through setOverride takes precedence while it is
 * non-empty.
 */
#include "platform/MachineId.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define B2B_HAVE_CPUID 1
#endif

namespace {
QString& overrideId()
{
    static QString id;
    return id;
}
} // namespace

QString MachineId::fromCpuidRegisters(quint32 eax, quint32 edx)
{
    // Each register becomes 8 zero-padded hex digits, EDX first: edx 0xBFEBFBFF and eax 0x306A9
    // give "BFEBFBFF000306A9".
    return QStringLiteral("%1%2").arg(edx, 8, 16, QLatin1Char('0')).arg(eax, 8, 16, QLatin1Char('0')).toUpper();
}

QString MachineId::processorId()
{
    if (!overrideId().isEmpty())
        return overrideId();
#ifdef B2B_HAVE_CPUID
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid returns 0 when leaf 1 is not supported; the system id is used then.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return fromCpuidRegisters(eax, edx);
#endif
    return systemId();
}

void MachineId::setOverride(const QString& id)
{
    overrideId() = id;
}
