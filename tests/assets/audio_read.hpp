// Reads a sound file of the resource folder for the tests: format, rate, mono samples.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <string>
#include <vector>

namespace assettest {

// Decodes a whole sound file with libsndfile and averages its channels into one, so that tests can
// measure a single run of samples. When the file cannot be opened, ok stays false and the other
// fields stay zero or empty.
struct Sound {
    int format = 0, rate = 0, channels = 0;
    std::vector<float> mono;
    bool ok = false;
};

inline Sound readSound(const std::filesystem::path& p) {
    Sound s;
    SF_INFO info{};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    if (!f) return s;
    std::vector<float> all(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    s.format = info.format;
    s.rate = info.samplerate;
    s.channels = info.channels;
    s.mono.resize(static_cast<size_t>(info.frames));
    for (size_t i = 0; i < s.mono.size(); ++i) {
        float v = 0;
        // Samples are interleaved by frame: in stereo, frame 3 is all[6] and all[7].
        for (int c = 0; c < info.channels; ++c) v += all[i * static_cast<size_t>(info.channels) + static_cast<size_t>(c)];
        s.mono[i] = v / static_cast<float>(info.channels);
    }
    s.ok = true;
    return s;
}

}  // namespace assettest
