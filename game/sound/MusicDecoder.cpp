#include "game/sound/MusicDecoder.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fluidsynth.h>
#include <mpg123.h>
#include <mutex>

namespace MusicDecoder {

namespace {

// A wave file being written in memory: the header is filled in at the end,
// when the sizes are known.
class TWaveBuilder {
  public:
    static constexpr size_t HeaderSize = 44;

    explicit TWaveBuilder(size_t maxBytes) : maxBytes_(maxBytes) { bytes_.resize(HeaderSize); }

    void SetFormat(uint32_t rate, uint16_t channels) {
        rate_ = rate;
        channels_ = channels;
    }
    uint32_t Rate() const { return rate_; }
    uint16_t Channels() const { return channels_; }
    bool Empty() const { return bytes_.size() == HeaderSize; }
    static constexpr int Audible = 64;

    // Native 16-bit samples as the decoders give them; false, adding
    // nothing, when they would pass the cap.
    bool Append(const void* samples, size_t byteCount) {
        if (bytes_.size() - HeaderSize + byteCount > maxBytes_)
            return false;
        const size_t at = bytes_.size();
        bytes_.resize(at + byteCount);
        const auto* in = static_cast<const uint8_t*>(samples);
        uint8_t* out = bytes_.data() + at;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, in, byteCount);
        } else {
            for (size_t i = 0; i + 1 < byteCount; i += 2) {
                out[i] = in[i + 1];
                out[i + 1] = in[i];
            }
        }
        // Decoders dither: a sample must stand out of that to be heard.
        for (size_t i = 0; i + 1 < byteCount; i += 2)
            if (std::abs(int(int16_t(out[i] | out[i + 1] << 8))) >= Audible)
                lastAudible_ = at + i + 2;
        return true;
    }
    bool Sounding() const { return lastAudible_ > 0; }

    // Cuts off what follows the last audible sample (rounded up to a whole
    // frame): a pause at the end of a tune that loops.
    void TrimSilence() {
        const size_t frame = size_t(channels_) * 2;
        const size_t data = std::max(lastAudible_, HeaderSize) - HeaderSize;
        bytes_.resize(HeaderSize + (data + frame - 1) / frame * frame);
    }

    std::vector<uint8_t> Finish() {
        const uint32_t dataSize = uint32_t(bytes_.size() - HeaderSize);
        const uint16_t block = uint16_t(channels_ * 2);
        size_t at = 0;
        auto tag = [&](const char* id) {
            std::memcpy(bytes_.data() + at, id, 4);
            at += 4;
        };
        auto put = [&](uint32_t v, int size) {
            for (int i = 0; i < size; ++i)
                bytes_[at++] = uint8_t(v >> (8 * i));
        };
        tag("RIFF");
        put(dataSize + 36, 4);
        tag("WAVE");
        tag("fmt ");
        put(16, 4);
        put(1, 2); // PCM
        put(channels_, 2);
        put(rate_, 4);
        put(rate_ * block, 4);
        put(block, 2);
        put(16, 2);
        tag("data");
        put(dataSize, 4);
        return std::move(bytes_);
    }

  private:
    size_t maxBytes_;
    std::vector<uint8_t> bytes_;
    uint32_t rate_ = 0;
    uint16_t channels_ = 0;
    size_t lastAudible_ = 0;
};

std::string TooLong(const std::string& path, size_t maxBytes, uint32_t rate, uint16_t channels) {
    const size_t seconds =
        maxBytes / (size_t(std::max<uint32_t>(rate, 1)) * std::max<uint16_t>(channels, 1) * 2);
    const std::string length = seconds >= 120 ? std::to_string(seconds / 60) + " minutes"
                                              : std::to_string(seconds) + " seconds";
    return "The music file " + path + " is too long to be played: it lasts more than " + length +
           ".";
}

std::string CannotPlay(const char* kind, const std::string& path, const std::string& reason) {
    return "Unable to play the " + std::string(kind) + " file " + path + ": " + reason;
}

// ---- MP3 ----

struct TMpg123Handle {
    mpg123_handle* Handle = nullptr;
    bool Opened = false;
    ~TMpg123Handle() {
        if (Opened)
            mpg123_close(Handle);
        mpg123_delete(Handle);
    }
};

// Any rate the decoder knows, mono or stereo, always signed 16-bit.
void AcceptSigned16Only(mpg123_handle* handle) {
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

// ---- MIDI ----

// FluidSynth reports through one process-wide log; while a file renders,
// its errors and warnings are kept as the reason to give instead of
// going to the terminal.
class TFluidLogCapture {
  public:
    TFluidLogCapture() {
        for (int level : Levels)
            previous_[level] = fluid_set_log_function(level, Keep, this);
        for (int level : {FLUID_INFO, FLUID_DBG})
            previous_[level] = fluid_set_log_function(level, nullptr, nullptr);
    }
    ~TFluidLogCapture() {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, previous_[level], nullptr);
    }
    // The first error, else the last warning.
    const std::string& Reason() const { return error_.empty() ? warning_ : error_; }

  private:
    static constexpr int Levels[] = {FLUID_PANIC, FLUID_ERR, FLUID_WARN};
    static void Keep(int level, const char* message, void* data) {
        auto* self = static_cast<TFluidLogCapture*>(data);
        if (level == FLUID_WARN)
            self->warning_ = message;
        else if (self->error_.empty())
            self->error_ = message;
    }
    fluid_log_function_t previous_[LAST_LOG_LEVEL] = {};
    std::string error_, warning_;
};

struct TFluid {
    fluid_settings_t* Settings = nullptr;
    fluid_synth_t* Synth = nullptr;
    fluid_player_t* Player = nullptr;
    ~TFluid() {
        if (Player)
            delete_fluid_player(Player);
        if (Synth)
            delete_fluid_synth(Synth);
        if (Settings)
            delete_fluid_settings(Settings);
    }
};

// Rendering runs as fast as the processor allows, on this thread: the
// player keeps time by the samples written, and no audio or MIDI driver,
// shell or server is ever made (only the synth and its file player are).
fluid_settings_t* OfflineSettings() {
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings)
        return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", MidiRate);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    // A file that sounds hundreds of notes at once costs that much more
    // to render; a gift tune needs far fewer.
    fluid_settings_setint(settings, "synth.polyphony", 64);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_settings_setint(settings, "midi.autoconnect", 0);
    return settings;
}

} // namespace

TKind KindOf(const std::string& extension) {
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == ".wav")
        return TKind::Wave;
    if (lower == ".mp3")
        return TKind::Mp3;
    if (lower == ".mid" || lower == ".midi")
        return TKind::Midi;
    return TKind::Other;
}

std::string FindSoundFont(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path preferred = fs::path(folder) / "TimGM6mb.sf2";
    if (fs::is_regular_file(preferred, ec))
        return preferred.string();
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (extension == ".sf2" && entry.is_regular_file(ec))
            found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.front();
}

bool DecodeMp3(const std::string& path, std::vector<uint8_t>& wave, std::string& error,
               size_t maxBytes) {
    wave.clear();
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int code = MPG123_OK;
    TMpg123Handle mp3;
    mp3.Handle = mpg123_new(nullptr, &code);
    if (!mp3.Handle) {
        error = CannotPlay("MP3", path, mpg123_plain_strerror(code));
        return false;
    }
    // Gapless: the encoder's padding would be a click in every loop.
    mpg123_param(mp3.Handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    AcceptSigned16Only(mp3.Handle);
    if (mpg123_open(mp3.Handle, path.c_str()) != MPG123_OK) {
        error = CannotPlay("MP3", path, mpg123_strerror(mp3.Handle));
        return false;
    }
    mp3.Opened = true;

    TWaveBuilder builder(maxBytes);
    std::vector<uint8_t> block(32768);
    for (;;) {
        size_t done = 0;
        code = mpg123_read(mp3.Handle, block.data(), block.size(), &done);
        if (code == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(mp3.Handle, &rate, &channels, &encoding);
            // Joined files of other rates would play at the wrong speed.
            if (!builder.Empty() &&
                (uint32_t(rate) != builder.Rate() || uint16_t(channels) != builder.Channels())) {
                error = CannotPlay("MP3", path, "its sample rate changes part way");
                return false;
            }
            builder.SetFormat(uint32_t(rate), uint16_t(channels));
        }
        if (done > 0 && !builder.Append(block.data(), done)) {
            error = TooLong(path, maxBytes, builder.Rate(), builder.Channels());
            return false;
        }
        if (code == MPG123_DONE)
            break;
        if (code != MPG123_OK && code != MPG123_NEW_FORMAT) {
            error = CannotPlay("MP3", path,
                               code == MPG123_ERR ? mpg123_strerror(mp3.Handle)
                                                  : mpg123_plain_strerror(code));
            return false;
        }
    }
    if (!builder.Sounding()) {
        error = CannotPlay("MP3", path, "it holds no sound");
        return false;
    }
    wave = builder.Finish();
    return true;
}

bool RenderMidi(const std::string& path, const std::string& soundFont, std::vector<uint8_t>& wave,
                std::string& error, size_t maxBytes, std::chrono::milliseconds budget) {
    wave.clear();
    if (soundFont.empty()) {
        error = CannotPlay("MIDI", path, "no MIDI sound font (.sf2) was found");
        return false;
    }
    if (!fluid_is_midifile(path.c_str())) {
        std::error_code ec;
        error = CannotPlay("MIDI", path,
                           std::filesystem::exists(path, ec) ? "it is no MIDI file"
                                                             : "the file could not be found");
        return false;
    }
    TFluidLogCapture log;
    TFluid fluid;
    fluid.Settings = OfflineSettings();
    fluid.Synth = fluid.Settings ? new_fluid_synth(fluid.Settings) : nullptr;
    if (!fluid.Synth) {
        error = CannotPlay("MIDI", path, log.Reason().empty() ? "no synthesiser" : log.Reason());
        return false;
    }
    if (fluid_synth_sfload(fluid.Synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        error = CannotPlay("MIDI", path, "the sound font " + soundFont + " could not be loaded");
        return false;
    }
    fluid.Player = new_fluid_player(fluid.Synth);
    if (!fluid.Player || fluid_player_add(fluid.Player, path.c_str()) != FLUID_OK ||
        fluid_player_play(fluid.Player) != FLUID_OK) {
        error = CannotPlay("MIDI", path, log.Reason().empty() ? "it cannot be read" : log.Reason());
        return false;
    }

    TWaveBuilder builder(maxBytes);
    builder.SetFormat(MidiRate, 2);
    constexpr int Frames = 4096;
    std::vector<int16_t> block(size_t(Frames) * 2);
    auto render = [&] {
        fluid_synth_write_s16(fluid.Synth, Frames, block.data(), 0, 2, block.data(), 1, 2);
        return builder.Append(block.data(), block.size() * 2);
    };
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while (fluid_player_get_status(fluid.Player) == FLUID_PLAYER_PLAYING) {
        if (!render()) {
            error = TooLong(path, maxBytes, MidiRate, 2);
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            error = CannotPlay("MIDI", path, "it takes too long to render");
            return false;
        }
    }
    // The last notes ring on after the file's end: up to two seconds of
    // their fading, until a block too quiet to hear (a reverb's last
    // whisper would only leave a longer gap before the tune starts again).
    for (int tail = 0; tail < 2 * MidiRate / Frames; ++tail) {
        if (!render())
            break;
        if (std::all_of(block.begin(), block.end(),
                        [](int16_t s) { return std::abs(int(s)) < TWaveBuilder::Audible; }))
            break;
    }
    // The player may also idle a while after the last event.
    builder.TrimSilence();
    if (!builder.Sounding()) {
        error = CannotPlay("MIDI", path, log.Reason().empty() ? "it holds no sound" : log.Reason());
        return false;
    }
    wave = builder.Finish();
    return true;
}

} // namespace MusicDecoder
