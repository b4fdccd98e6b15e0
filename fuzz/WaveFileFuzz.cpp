// Feeds arbitrary bytes to the wave reader as a whole file: the format is
// looked for and every sample handed out. Any crash, hang, sanitizer report
// or read outside the input is a bug; refusing the file is the expected
// outcome for almost every input.
#include "game/sound/OpenAL.h"
#include "game/sound/WaveReader.h"
#include "game/sound/WaveStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryWaveStream stream(data, size);
    TWaveReader reader;
    if (!reader.Open(stream))
        return 0;
    std::vector<uint8_t> block(TOpenAL::BlockSize);
    uint64_t delivered = 0;
    while (size_t n = reader.ReadData(block.data(), block.size())) {
        delivered += n;
        // Samples come from the input, each byte once at most.
        if (delivered > size)
            __builtin_trap();
    }
    return 0;
}
