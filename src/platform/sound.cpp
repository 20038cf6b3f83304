/*
 * Plays short sound files on a fixed set of channels. load() checks a file and turns it into a
 * clip with an absolute path; play() looks for a free channel and passes the path to the backend,
 * which decides whether anything plays. Without a backend from the caller, one on Qt Multimedia is
 * made when first needed. There a channel is marked busy at the start and freed by the player's
 * signals, so playing depends on those signals arriving. The recording backend keeps the same
 * contract without any audio.
 */
#include "platform/sound.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/service.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>
#include <array>

namespace plat {

namespace {

// Channels on Qt Multimedia, each a player with its own output, made when
// first used. A machine without audio output plays nothing, and says so once;
// so does the first failing file, so that a sound on every order cannot fill
// the log.
class MediaBackend : public SoundBackend {
public:
    ~MediaBackend() override = default;

    bool start(int channel, const QString &path) override
    {
        if (!hasOutput()) {
            if (!m_saidNoOutput)
                warn(QStringLiteral("WARNING: no audio output found; sounds are not played"));
            m_saidNoOutput = true;
            return false;
        }
        Channel &c = ensure(channel);
        const QUrl url = QUrl::fromLocalFile(path);
        // Marked before the player is touched: a second sound asked for right away finds the
        // channel taken, and a failure signalled during the calls below can still clear the mark.
        c.busy = true;
        // The same file as last time is rewound instead of being loaded again.
        if (c.player->source() == url)
            c.player->setPosition(0);
        else
            c.player->setSource(url);
        c.player->play();
        // True means the file was handed to the player. A failure found later shows up only
        // through errorOccurred.
        return true;
    }

    bool isPlaying(int channel) const override
    {
        // A number out of range counts as not playing instead of reading past the array.
        return channel >= 0 && channel < Sound::kChannels && m_channels[size_t(channel)].busy;
    }

    void setVolume(double volume) override
    {
        // Kept for channels not made yet; ensure() applies it to their new output.
        m_volume = float(volume);
        for (Channel &c : m_channels)
            if (c.output)
                c.output->setVolume(m_volume);
    }

private:
    // Asking for the outputs can mean a round trip to the sound server, and
    // on a machine without one a new attempt to reach it, so the answer is
    // kept for a few seconds: a sound with every order of a rush asks once.
    bool hasOutput()
    {
        constexpr qint64 kRecheckMs = 5000;
        const qint64 now = clock().msSinceStart();
        // A negative time means never asked. An answer from 1000 ms serves until 5999 and is
        // renewed at 6000; a clock that reads earlier than the last check also asks again.
        if (m_outputCheckedAt < 0 || now - m_outputCheckedAt >= kRecheckMs || now < m_outputCheckedAt) {
            m_hasOutput = !QMediaDevices::audioOutputs().isEmpty();
            m_outputCheckedAt = now;
        }
        return m_hasOutput;
    }

    // Both pointers are null until ensure() fills them. The channel owns the output, as the player
    // is only given a raw pointer to it.
    struct Channel {
        std::unique_ptr<QMediaPlayer> player;
        std::unique_ptr<QAudioOutput> output;
        bool busy = false;
    };

    // The index is not checked here, so callers must stay within 0 to kChannels - 1, as
    // Sound::play does.
    Channel &ensure(int channel)
    {
        Channel &c = m_channels[size_t(channel)];
        if (c.player)
            return c;
        c.player = std::make_unique<QMediaPlayer>();
        c.output = std::make_unique<QAudioOutput>();
        c.output->setVolume(m_volume);
        c.player->setAudioOutput(c.output.get());
        QMediaPlayer *p = c.player.get();
        // A channel can be freed by the end of the file, unusable media, a stop or an error.
        // Several of these may come for one sound, and clearing the mark twice does no harm.
        QObject::connect(p, &QMediaPlayer::mediaStatusChanged, p, [this, channel](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia)
                m_channels[size_t(channel)].busy = false;
        });
        QObject::connect(p, &QMediaPlayer::playbackStateChanged, p, [this, channel](QMediaPlayer::PlaybackState s) {
            if (s == QMediaPlayer::StoppedState)
                m_channels[size_t(channel)].busy = false;
        });
        QObject::connect(p, &QMediaPlayer::errorOccurred, p, [this, channel](QMediaPlayer::Error, const QString &text) {
            m_channels[size_t(channel)].busy = false;
            if (!m_saidError)
                warn(QStringLiteral("WARNING: a sound could not be played: %1").arg(text));
            m_saidError = true;
        });
        return c;
    }

    std::array<Channel, Sound::kChannels> m_channels;
    float m_volume = 1.0f;
    qint64 m_outputCheckedAt = -1;
    bool m_hasOutput = false;
    bool m_saidNoOutput = false;
    bool m_saidError = false;
};

} // namespace

SoundBackend::~SoundBackend() = default;

Sound::Sound(std::unique_ptr<SoundBackend> backend) : m_backend(std::move(backend)) {}

Sound::~Sound() = default;

SoundBackend &Sound::backend()
{
    if (!m_backend) {
        m_backend = std::make_unique<MediaBackend>();
        // Hands over a volume that was set before the backend existed.
        m_backend->setVolume(m_volume);
    }
    return *m_backend;
}

std::optional<SoundClip> Sound::load(const QString &path)
{
    // Only presence, readability and size are checked; whether the content can be decoded shows
    // when it is played. The absolute path keeps the clip valid if the working directory changes.
    const QFileInfo fi(path);
    if (!fi.isFile() || !fi.isReadable()) {
        warn(QStringLiteral("WARNING: sound file not found: %1").arg(path));
        return std::nullopt;
    }
    if (fi.size() == 0) {
        warn(QStringLiteral("WARNING: sound file is empty: %1").arg(path));
        return std::nullopt;
    }
    return SoundClip{fi.absoluteFilePath()};
}

bool Sound::play(const SoundClip &clip)
{
    SoundBackend &b = backend();
    // The lowest free channel wins: with 0 and 1 busy, the clip goes to 2. With all eight busy it
    // is dropped, not queued, and a refusal by the backend is not tried on another channel.
    for (int ch = 0; ch < kChannels; ++ch)
        if (!b.isPlaying(ch))
            return b.start(ch, clip.path);
    return false;
}

int Sound::playingCount() const
{
    // Asking for the count does not create a backend.
    if (!m_backend)
        return 0;
    int n = 0;
    for (int ch = 0; ch < kChannels; ++ch)
        n += m_backend->isPlaying(ch) ? 1 : 0;
    return n;
}

void Sound::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_backend)
        m_backend->setVolume(m_volume);
}

bool RecordingSoundBackend::start(int channel, const QString &path)
{
    if (refuse)
        return false;
    // The volume is stored with each start, so a later setVolume() does not alter earlier records.
    starts.push_back({channel, path, volume});
    m_busy.push_back(channel);
    return true;
}

bool RecordingSoundBackend::isPlaying(int channel) const
{
    return std::find(m_busy.begin(), m_busy.end(), channel) != m_busy.end();
}

void RecordingSoundBackend::finish(int channel)
{
    // Removes every entry for the channel, since start() may have added it more than once; a
    // channel that is not busy is left alone.
    m_busy.erase(std::remove(m_busy.begin(), m_busy.end(), channel), m_busy.end());
}

void RecordingSoundBackend::finishAll()
{
    m_busy.clear();
}

Sound &sound()
{
    return service<Sound>();
}

void setSound(std::unique_ptr<Sound> s)
{
    setService(std::move(s));
}

} // namespace plat
