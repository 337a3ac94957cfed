#include "signal/wav/WaveOut.h"

#include <sndfile.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>

namespace irr::signal {

namespace {

// A temporary file in the target's folder (so the final rename stays on one file
// system), removed again unless committed.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target)
    {
        const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        std::string name = ".";
        name += target.filename().string();
        name += ".XXXXXX";
        std::string pattern = (folder / name).string();
        fd_ = mkstemp(pattern.data());
        if (fd_ >= 0)
            path_ = pattern;
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty() && !committed_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return fd_ >= 0; }
    // Hands the descriptor to the caller (who closes it).
    int releaseDescriptor()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    const std::filesystem::path& path() const { return path_; }
    void markCommitted() { committed_ = true; }

private:
    int fd_ = -1;
    std::filesystem::path path_;
    bool committed_ = false;
};

bool writeSamples(int fd, const WaveToWrite& wave)
{
    SF_INFO info{};
    info.samplerate = wave.rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV |
                  (wave.encoding == WaveEncoding::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24);
    if (!sf_format_check(&info)) {
        ::close(fd);
        return false;
    }
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (file == nullptr) {
        ::close(fd);
        return false;
    }
    // Without clipping, libsndfile wraps an over-range value to the other sign.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    bool ok = true;
    // Written in pieces so that non-finite values can be replaced by silence
    // without copying the whole signal.
    constexpr std::size_t kChunk = 4096;
    double chunk[kChunk];
    for (std::size_t start = 0; ok && start < wave.samples.size(); start += kChunk) {
        const std::size_t n = std::min(kChunk, wave.samples.size() - start);
        for (std::size_t i = 0; i < n; ++i) {
            const double v = wave.samples[start + i];
            chunk[i] = std::isfinite(v) ? v : 0.0;
        }
        ok = sf_write_double(file, chunk, static_cast<sf_count_t>(n)) == static_cast<sf_count_t>(n);
    }
    if (ok)
        sf_write_sync(file);
    ok = sf_error(file) == SF_ERR_NO_ERROR && ok;
    ok = sf_close(file) == 0 && ok;
    return ok;
}

bool validRequest(const WaveToWrite& wave)
{
    std::error_code error;
    return !wave.file.empty() && wave.file.has_filename() && wave.rate > 0 &&
           !std::filesystem::is_directory(wave.file, error);
}

}  // namespace

bool writeWave(const WaveToWrite& wave)
{
    return writeWaves(std::span<const WaveToWrite>(&wave, 1));
}

bool writeWaves(std::span<const WaveToWrite> waves, std::vector<KeptAside>* keptAside)
{
    return writeWaves(
        waves,
        [](const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
            std::filesystem::rename(from, to, error);
        },
        keptAside);
}

bool writeWaves(std::span<const WaveToWrite> waves, RenameFile rename, std::vector<KeptAside>* keptAside)
{
    // Puts a file of the player's back where it stood; says where it is when
    // that fails too.
    const auto putBack = [rename, keptAside](const std::filesystem::path& aside, const std::filesystem::path& target) {
        std::error_code error;
        rename(aside, target, error);
        if (error && keptAside != nullptr)
            keptAside->push_back({target, aside});
    };
    for (const auto& wave : waves) {
        if (!validRequest(wave))
            return false;
    }
    std::vector<std::unique_ptr<TemporaryFile>> temporaries;
    for (const auto& wave : waves) {
        auto temporary = std::make_unique<TemporaryFile>(wave.file);
        if (!temporary->valid() || !writeSamples(temporary->releaseDescriptor(), wave))
            return false;  // every temporary so far is removed by its destructor
        temporaries.push_back(std::move(temporary));
    }

    // Each target that exists is moved aside to a name of our own, so that it
    // can be put back if a later file fails.
    struct Committed {
        std::filesystem::path target;
        std::filesystem::path setAside;  // empty: there was no file
    };
    std::vector<Committed> committed;
    const auto undo = [&committed, &putBack] {
        for (auto it = committed.rbegin(); it != committed.rend(); ++it) {
            std::error_code ignored;
            if (it->setAside.empty())
                std::filesystem::remove(it->target, ignored);
            else
                putBack(it->setAside, it->target);
        }
    };
    for (std::size_t i = 0; i < waves.size(); ++i) {
        const auto& target = waves[i].file;
        std::error_code error;
        // mkstemp makes a file only its owner can read; give the result the
        // permissions of the file it replaces, or the usual rw-r--r--. (Reading
        // the umask would mean changing it, which races with other threads.)
        auto perms = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                     std::filesystem::perms::group_read | std::filesystem::perms::others_read;
        const auto existing = std::filesystem::symlink_status(target, error);
        const bool replaces = !error && std::filesystem::exists(existing);
        if (replaces)
            perms = std::filesystem::status(target, error).permissions();
        std::filesystem::permissions(temporaries[i]->path(), perms, error);

        Committed step{target, {}};
        if (replaces) {
            // A name of our own beside the target: made by mkstemp, then taken
            // over by the old file.
            TemporaryFile aside(target);
            if (!aside.valid()) {
                undo();
                return false;
            }
            error.clear();
            rename(target, aside.path(), error);
            if (error) {
                undo();
                return false;
            }
            aside.markCommitted();
            step.setAside = aside.path();
        }
        error.clear();
        rename(temporaries[i]->path(), target, error);
        if (error) {
            if (!step.setAside.empty())
                putBack(step.setAside, target);
            undo();
            return false;
        }
        temporaries[i]->markCommitted();
        committed.push_back(std::move(step));
    }
    for (const auto& step : committed) {
        std::error_code ignored;
        if (!step.setAside.empty())
            std::filesystem::remove(step.setAside, ignored);
    }
    return true;
}

}  // namespace irr::signal
