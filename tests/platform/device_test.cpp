// The device layer: what it reads from the machine.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/device.h"
#include "platform/log.h"

namespace castra {
namespace {

// The device's memory is the machine's, as /proc/meminfo tells it (within a page table's worth).
TEST(DeviceMemory, IsTheMachinesRealMemory) {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long kb = 0;
    while (in >> key && key != "MemTotal:") in.ignore(1 << 12, '\n');
    in >> kb;
    if (kb <= 0) GTEST_SKIP() << "no /proc/meminfo";
    const int mb = Device::physicalMemoryMB();
    EXPECT_NEAR(mb, kb / 1024.0, kb / 1024.0 * 0.05);
    Log log;
    EXPECT_EQ(Device(log).systemMemorySizeMB(), mb);
}

} // namespace
} // namespace castra
