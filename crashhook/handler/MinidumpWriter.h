#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ProcessSnapshot;

// Lays a captured process out as a minidump: header, stream directory, then the streams and the
// data they point at (thread contexts, stack memory, module names, CodeView records).
class MinidumpWriter
{
public:
    static std::vector<uint8_t> write(const ProcessSnapshot& snapshot, uint32_t timeStamp);

private:
    explicit MinidumpWriter(uint32_t streamCount);

    template <typename T> uint32_t append(const T& value) { return appendBytes(&value, sizeof value); }
    uint32_t appendBytes(const void* data, size_t size);
    uint32_t appendString(const std::string& utf8);
    void align(size_t boundary);
    void addStream(uint32_t type, uint32_t rva, uint32_t size);
    template <typename T> void patch(uint32_t rva, const T& value);

    std::vector<uint8_t> m_bytes;
    uint32_t m_streamsAdded = 0;
};
