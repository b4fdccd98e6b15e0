// Sound effects on the silent device: from an event to its first buffers
// queued for a built-in recording (target under 1 ms), and the refill work
// of one 100 ms timer tick while a 44.1 kHz stereo file plays (target under
// 0.1 ms).
#include "game/sound/Sounds.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

TSounds& Player() {
    static TSounds* sounds = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        return new TSounds();
    }();
    return *sounds;
}

void Put(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char(value >> (8 * i)));
}

// Two seconds of a 441 Hz tone, 16-bit stereo at 44.1 kHz.
std::string WriteLongWave() {
    const std::string path = "/tmp/bench_sound_" + std::to_string(getpid()) + ".wav";
    const uint32_t frames = 2 * 44100, data = frames * 4;
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    Put(out, 36 + data, 4);
    out << "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 2, 2);
    Put(out, 44100, 4);
    Put(out, 44100 * 4, 4);
    Put(out, 4, 2);
    Put(out, 16, 2);
    out << "data";
    Put(out, data, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto v = uint16_t(int16_t(12000 * std::sin(2 * M_PI * 441 * i / 44100.0)));
        Put(out, v, 2);
        Put(out, v, 2);
    }
    return path;
}

void BM_PlayEventToFirstBuffers(benchmark::State& state) {
    TSounds& sounds = Player();
    if (!sounds.Available()) {
        state.SkipWithError("no sound device");
        return;
    }
    const int event = int(state.range(0));
    for (auto _ : state) {
        sounds.PlayEvent(event, true);
        benchmark::DoNotOptimize(sounds.Player().IsPlaying());
    }
    sounds.Player().Stop();
}
// "Piece locking" (one buffer) and "Applauding" (the whole ring of 40).
BENCHMARK(BM_PlayEventToFirstBuffers)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RefillPerTick(benchmark::State& state) {
    TSounds& sounds = Player();
    if (!sounds.Available()) {
        state.SkipWithError("no sound device");
        return;
    }
    const std::string path = WriteLongWave();
    sounds.Player().PlayWave(path, false);
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!sounds.Player().Busy())
            sounds.Player().PlayWave(path, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(sounds.Player().Refill());
    }
    sounds.Player().Stop();
    std::remove(path.c_str());
}
BENCHMARK(BM_RefillPerTick)->Iterations(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
