#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Reads back what the audio output wrote, for tests that listen to it.
namespace wavprobe {

struct Wav {
    uint32_t rate = 0;
    std::vector<float> left, right;  // -1..1
};

inline uint32_t le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A 16-bit stereo PCM file as the output writes it; empty on any mismatch.
inline Wav read(const std::string& path) {
    Wav w;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return w;
    std::vector<uint8_t> b;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0 || le16(&b[22]) != 2 || le16(&b[34]) != 16)
        return w;
    uint32_t bytes = le32(&b[40]);
    if (bytes > b.size() - 44) return w;
    w.rate = le32(&b[24]);
    for (uint32_t i = 0; i + 4 <= bytes; i += 4) {
        w.left.push_back(static_cast<int16_t>(le16(&b[44 + i])) / 32768.0f);
        w.right.push_back(static_cast<int16_t>(le16(&b[46 + i])) / 32768.0f);
    }
    return w;
}

inline double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, s.size());
    if (from >= to) return 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

inline double dB(double linear) { return 20.0 * std::log10(linear); }

// Frequency from the rising zero crossings (interpolated) in [from, to).
inline double frequency(const std::vector<float>& s, size_t from, size_t to, uint32_t rate) {
    to = std::min(to, s.size());
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            double t = double(i - 1) + s[i - 1] / double(s[i - 1] - s[i]);
            if (first < 0)
                first = t;
            else
                ++count;
            last = t;
        }
    }
    if (count == 0) return 0;
    return count * double(rate) / (last - first);
}

// The amplitude of a frequency in [from, to) (Goertzel), as a sine's peak.
inline double toneLevel(const std::vector<float>& s, size_t from, size_t to, double hz,
                        double rate = 32000.0) {
    to = std::min(to, s.size());
    if (from >= to) return 0.0;
    const double w = 2.0 * M_PI * hz / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s0 = s[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(to - from);
}

// The correlation of the two sides over [from, to): 1 when in phase.
inline double correlation(const Wav& w, size_t from, size_t to) {
    double lr = 0, ll = 0, rr = 0;
    to = std::min(to, w.left.size());
    for (size_t i = from; i < to; ++i) {
        lr += double(w.left[i]) * w.right[i];
        ll += double(w.left[i]) * w.left[i];
        rr += double(w.right[i]) * w.right[i];
    }
    return ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 0;
}

}  // namespace wavprobe
