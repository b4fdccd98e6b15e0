/*
 * Plays one wave at a time through a single OpenAL source and a queue of BufferCount buffers.
 * OpenWave and PlayWaveBytes obtain a TWaveStream: a built-in sound cached in memory, a file on
 * disk, or the caller's bytes. TakeStream checks the stream's format through reader_ and records
 * the AL format, rate and frame size. StartStream fills and queues the first buffers and starts
 * the source. Refill, called repeatedly by the owner, puts the next blocks into played buffers
 * until the reader finishes and the stream is closed. Nothing plays unless Init succeeded, and
 * every AL call is preceded by MakeCurrent.
 */
#include "game/sound/OpenAL.h"

#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/sound/WaveStream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const char* const NoDeviceText =
    "Unable to play sound. No sound device was detected on your computer.";

// Only the first "%s" is replaced, and a format without one comes back unchanged: ("File %s could
// not be found.", "a.wav") gives "File a.wav could not be found.".
std::string Filled(const char* format, const std::string& name) {
    std::string text = format;
    const size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, name);
}

// What OpenAL can play as it is: one or two channels of 8 or 16 bits, at a
// rate a device can resample from.
bool Playable(const TWaveFormat& format) {
    // A rate of 0 or above MaxRate is refused, while 44100 or 48000 passes.
    constexpr uint32_t MaxRate = 384000;
    return (format.Channels == 1 || format.Channels == 2) &&
           (format.BitsPerSample == 8 || format.BitsPerSample == 16) && format.SamplesPerSec > 0 &&
           format.SamplesPerSec <= MaxRate;
}

// This is called only after Playable has passed, so any format that is not stereo is mono and any
// sample size that is not 8 bits is 16.
ALenum BufferFormatOf(const TWaveFormat& format) {
    if (format.Channels == 2)
        return format.BitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    return format.BitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
}

} // namespace

// False without a device, so callers skip every AL call. The context is switched only when another
// one is current.
bool TOpenAL::MakeCurrent() const {
    if (!device_)
        return false;
    if (alcGetCurrentContext() != context_)
        alcMakeContextCurrent(context_);
    return true;
}

// Without a device, Init failed or never ran, and there is nothing to free. Stop detaches all
// buffers from the source first, because OpenAL does not delete a buffer that is still queued.
TOpenAL::~TOpenAL() {
    if (!device_)
        return;
    Stop();
    alDeleteSources(1, &source_);
    alDeleteBuffers(BufferCount, buffers_.data());
    // The context is released before it is destroyed, so the current context never points to a
    // destroyed one.
    if (alcGetCurrentContext() == context_)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// If the context fails, the device is closed and both pointers are nulled, so DeviceOpen reports
// false and the destructor does nothing. block_ is sized once here, and every FillBuffer reads
// into it.
bool TOpenAL::Init(const char* deviceName) {
    device_ = alcOpenDevice(deviceName);
    if (!device_)
        return false;
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        if (context_)
            alcDestroyContext(context_);
        alcCloseDevice(device_);
        device_ = nullptr;
        context_ = nullptr;
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alGenSources(1, &source_);
    alGenBuffers(BufferCount, buffers_.data());
    block_.resize(BlockSize);
    return true;
}

std::unique_ptr<TWaveStream> TOpenAL::OpenStream(const std::string& name, bool fromResource,
                                                 std::string& error) {
    std::string path = name;
    if (fromResource) {
        // Each built-in sound is read from disk once and kept in resources_. The stream points
        // into the map's vector, which std::map leaves in place as other entries are added.
        auto found = resources_.find(name);
        if (found == resources_.end()) {
            const std::string folder =
                ResourceFolder.empty() ? Folders::ProgramFolder() + "Sounds/" : ResourceFolder;
            path = folder + name + ".wav";
            std::ifstream in(path, std::ios::binary);
            // A failed open caches nothing, so a later call looks for the file again.
            if (!in) {
                error = Filled("File %s could not be found.", path);
                return nullptr;
            }
            found = resources_
                        .emplace(name, std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>()))
                        .first;
        }
        return std::make_unique<TMemoryWaveStream>(found->second.data(), found->second.size());
    }
    std::error_code ec;
    // Existence is checked first, so "could not be found" stays apart from a read failure. With
    // the error_code, a failing check counts as missing rather than throwing.
    if (!std::filesystem::exists(path, ec)) {
        error = Filled("File %s could not be found.", path);
        return nullptr;
    }
    std::string reason;
    auto stream = TFileWaveStream::Open(path, reason);
    // A file that is there but cannot be read is no wave we can read.
    if (!stream)
        error = Filled("Unable to read WAVE format of file %s", path) + "\n" + reason;
    return stream;
}

bool TOpenAL::OpenWave(const std::string& name, bool fromResource, std::string& error) {
    // The old stream is closed before the new one opens, so after a failure nothing is left open.
    CloseStream();
    auto stream = OpenStream(name, fromResource, error);
    return stream && TakeStream(std::move(stream), name, error);
}

bool TOpenAL::TakeStream(std::unique_ptr<TWaveStream> stream, const std::string& name,
                         std::string& error) {
    // reader_ keeps a pointer to *stream. Moving the unique_ptr into stream_ later leaves the
    // object where it is, so that pointer stays valid.
    if (!reader_.Open(*stream)) {
        error = Filled("Unable to read WAVE format of file %s", name);
        return false;
    }
    const TWaveFormat& format = reader_.Format();
    if (format.FormatTag != TWaveReader::FormatPcm) {
        error = Filled("WAVE file %s is using compression which is unsupported. Please choose an "
                       "uncompressed .wav file.",
                       name);
        return false;
    }
    // Other channel counts and sample sizes would play as noise.
    if (!Playable(format)) {
        error = Filled("Unable to read WAVE format of file %s", name);
        return false;
    }
    format_ = BufferFormatOf(format);
    frequency_ = format.SamplesPerSec;
    // For 16-bit stereo this is 2 * 2 = 4 bytes, and for 8-bit mono it is 1.
    frameBytes_ = format.Channels * (format.BitsPerSample / 8u);
    stream_ = std::move(stream);
    return true;
}

bool TOpenAL::PlayWave(const std::string& name, bool fromResource) {
    std::string error;
    const bool played = PlayWave(name, fromResource, error);
    // A message is shown only when one was set, whatever played returns.
    if (!error.empty())
        Messages::Show(TMsgKind::Error, error);
    return played;
}

bool TOpenAL::PlayWave(const std::string& name, bool fromResource, std::string& error) {
    if (!device_) {
        error = NoDeviceText;
        return false;
    }
    // Stop runs first, so the old queue is emptied and the old stream released before the new wave
    // takes the source.
    Stop();
    return OpenWave(name, fromResource, error) && StartStream();
}

bool TOpenAL::PlayWaveBytes(const std::vector<uint8_t>& wave, const std::string& name,
                            std::string& error) {
    if (!device_) {
        error = NoDeviceText;
        return false;
    }
    Stop();
    // The memory stream borrows wave's bytes without copying them, which is why the caller must
    // keep them until the sound ends or is stopped.
    return TakeStream(std::make_unique<TMemoryWaveStream>(wave.data(), wave.size()), name, error) &&
           StartStream();
}

bool TOpenAL::StartStream() {
    // Filling stops at the first empty read, so a short wave queues fewer buffers. With 2000-byte
    // blocks, the 40 buffers hold up to 80000 bytes before Refill is needed.
    for (uint32_t buffer : buffers_) {
        if (!FillBuffer(buffer))
            break;
        alSourceQueueBuffers(source_, 1, &buffer);
    }
    // Looping stays off, because Refill recycles the buffers with new samples instead of replaying
    // them.
    alSourcei(source_, AL_LOOPING, AL_FALSE);
    alSourcePlay(source_);
    return true;
}

// The caller has made the context current.
bool TOpenAL::FillBuffer(uint32_t buffer) {
    if (!stream_)
        return false;
    size_t got = reader_.ReadData(block_.data(), block_.size());
    // OpenAL takes whole sample frames only; a torn last frame is dropped.
    got -= got % frameBytes_;
    // The stream closes as soon as the reader is spent, even while this last block still holds
    // bytes, so Busy and Refill see the end while the block is queued below.
    if (reader_.Finished())
        CloseStream();
    if (got == 0)
        return false;
    alBufferData(buffer, format_, block_.data(), static_cast<ALsizei>(got),
                 static_cast<ALsizei>(frequency_));
    return true;
}

void TOpenAL::CloseStream() {
    stream_.reset();
}

void TOpenAL::Stop() {
    // What is left of the sound is dropped too: its bytes may be the
    // caller's, about to go.
    CloseStream();
    if (!MakeCurrent())
        return;
    // Rewinding and then setting AL_BUFFER to 0 takes every buffer off the queue, so StartStream
    // can queue all of them again.
    alSourceStop(source_);
    alSourceRewind(source_);
    alSourcei(source_, AL_BUFFER, 0);
}

bool TOpenAL::IsPlaying() const {
    if (!MakeCurrent())
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool TOpenAL::Busy() const {
    // stream_ alone counts as busy: samples are left to queue even after the source has run dry.
    return device_ && (stream_ || IsPlaying());
}

bool TOpenAL::Refill() {
    if (!MakeCurrent())
        return false;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // Played buffers all come off the queue, so that a restart below never
    // plays one again; those with new samples go back on.
    for (; processed > 0 && processed <= BufferCount; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        if (FillBuffer(buffer))
            alSourceQueueBuffers(source_, 1, &buffer);
    }
    // The source stops when it runs dry before a refill: go on where it
    // stopped rather than lose the rest of the sound.
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A stopped source with unplayed queued buffers has run dry before this refill. For example,
    // with 5 queued and 0 processed it plays again. When every queued buffer has been processed,
    // the sound is over.
    if (state == AL_STOPPED) {
        ALint played = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &played);
        if (played < queued)
            alSourcePlay(source_);
    }
    return stream_ != nullptr || IsPlaying();
}
