/*
 * Checks that fromCpuidRegisters writes its second argument's hex and then its first, as 16
 * upper-case digits. It also checks that processorId is non-empty and upper-case.
 */
#include "platform/MachineId.h"

#include <gtest/gtest.h>

namespace {

TEST(MachineIdTest, ProcessorIdIsEdxThenEaxInUpperCaseHex)
{
    EXPECT_EQ(MachineId::fromCpuidRegisters(0x000906EA, 0xBFEBFBFF), QStringLiteral("BFEBFBFF000906EA"));
    const QString id = MachineId::processorId();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(id, id.toUpper());
}

} // namespace
