#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace plat {

// A sound file that was found and can be handed to a channel.
struct SoundClip {
    QString path;
};

// Plays files on numbered channels (0 .. Sound::kChannels - 1). The program
// has one; tests put a RecordingSoundBackend in its place.
class SoundBackend {
public:
    virtual ~SoundBackend();
    // Starts `path` once on `channel`, at the master volume. Returns false
    // when nothing will play.
    virtual bool start(int channel, const QString &path) = 0;
    virtual bool isPlaying(int channel) const = 0;
    // The master volume, 0 to 1, for the channels playing and those to come.
    virtual void setVolume(double volume) = 0;
};

// Short sounds that may overlap, one per channel.
class Sound {
public:
    static constexpr int kChannels = 8;

    // Without a backend, the machine's audio output is used.
    explicit Sound(std::unique_ptr<SoundBackend> backend = nullptr);
    ~Sound();

    // Finds a sound file. A missing or empty file is logged and gives nothing.
    std::optional<SoundClip> load(const QString &path);
    // Plays the clip once on a free channel. Returns false, playing nothing,
    // when every channel is busy or the audio output refuses.
    bool play(const SoundClip &clip);
    // How many channels are playing now.
    int playingCount() const;

    void setVolume(double volume); // clamped to 0..1
    double volume() const { return m_volume; }

    SoundBackend &backend();

private:
    std::unique_ptr<SoundBackend> m_backend;
    double m_volume = 1.0;
};

// A backend for tests: nothing is heard; it records each start, and a channel
// stays busy until the test finishes it.
class RecordingSoundBackend : public SoundBackend {
public:
    struct Start {
        int channel;
        QString path;
        double volume;
    };
    bool start(int channel, const QString &path) override;
    bool isPlaying(int channel) const override;
    void setVolume(double v) override { volume = v; }

    void finish(int channel);
    void finishAll();

    std::vector<Start> starts;
    double volume = 1.0;
    bool refuse = false; // true: behaves like a machine without audio output

private:
    std::vector<int> m_busy;
};

// The process's sound; replaced by tests.
Sound &sound();
void setSound(std::unique_ptr<Sound> s);

} // namespace plat
