#pragma once

#include "game/sound/WaveReader.h"
#include "game/sound/WaveStream.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ALCdevice_struct;
struct ALCcontext_struct;

// The sound output: one device and context, one source and a ring of
// buffers through which a wave streams. One sound plays at a time.
class TOpenAL {
  public:
    static constexpr int BufferCount = 40;
    static constexpr size_t BlockSize = 2000;

    TOpenAL() = default;
    ~TOpenAL();
    TOpenAL(const TOpenAL&) = delete;
    TOpenAL& operator=(const TOpenAL&) = delete;

    // Opens the named device, or the default one; false when there is none.
    bool Init(const char* deviceName = nullptr);
    bool DeviceOpen() const { return device_ != nullptr; }

    // Built-in sounds ("Wave1".."Wave12") are the files "<name>.wav" here;
    // the program folder's "Sounds/" unless set.
    std::string ResourceFolder;

    // Opens a wave for playing. On failure error holds the message for the
    // player and nothing is open.
    bool OpenWave(const std::string& name, bool fromResource, std::string& error);
    // Stops what plays and starts the wave; failures are shown as messages.
    bool PlayWave(const std::string& name, bool fromResource);
    // The same, with the failure's message handed back instead of shown.
    bool PlayWave(const std::string& name, bool fromResource, std::string& error);
    // Plays a whole wave file held in memory by the caller, who keeps it
    // unchanged while it plays; name is the file it stands for, in messages.
    bool PlayWaveBytes(const std::vector<uint8_t>& wave, const std::string& name,
                       std::string& error);
    // Silences the sound and forgets the rest of it.
    void Stop();
    bool IsPlaying() const;
    // Gives the buffers played so far the next samples; starts the source
    // again should it have run dry. True while the sound has more to play.
    bool Refill();
    // A sound is playing or has samples left to queue: Refill has work.
    bool Busy() const;

    // The OpenAL buffer format and rate of the open wave.
    int32_t BufferFormat() const { return format_; }
    uint32_t Frequency() const { return frequency_; }

  private:
    std::unique_ptr<TWaveStream> OpenStream(const std::string& name, bool fromResource,
                                            std::string& error);
    // Reads the stream's format and keeps it for playing.
    bool TakeStream(std::unique_ptr<TWaveStream> stream, const std::string& name,
                    std::string& error);
    // Queues the first blocks of the open stream and starts the source.
    bool StartStream();
    // Reads the next block and hands it to buffer; false when nothing is left.
    bool FillBuffer(uint32_t buffer);
    void CloseStream();
    // Makes this player's context the current one: another player (a
    // second window, a test) may have made its own current meanwhile.
    bool MakeCurrent() const;

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    uint32_t source_ = 0;
    std::array<uint32_t, BufferCount> buffers_{};
    TWaveReader reader_;
    std::unique_ptr<TWaveStream> stream_;
    int32_t format_ = 0;
    uint32_t frequency_ = 0;
    uint32_t frameBytes_ = 1;
    std::vector<uint8_t> block_;
    // Built-in recordings, read once each and kept.
    std::map<std::string, std::vector<uint8_t>> resources_;
};
