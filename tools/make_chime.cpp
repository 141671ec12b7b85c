// make_chime.cpp: writes "Start.wav", the start sound of the welcome screen.
// Run by the build (data/CMakeLists.txt): make_chime OUTPUT.wav
//
// A two-note chime, A5 then E6 a fifth above, each a few sine partials with their own decay,
// 1.5 s of 44.1 kHz 16-bit mono PCM. The header is written byte by byte in little-endian order,
// so the file is the same on every host.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint32_t sampleRate = 44100;
constexpr double lengthSeconds = 1.5;

struct Partial {
    double ratio = 1.0;     // frequency relative to the note
    double amplitude = 1.0; // share of the note's loudness
    double decay = 1.0;     // seconds for the partial to fall to 1/e
};

// Bell-like: the fundamental rings longest, the upper partials fade quickly.
constexpr Partial partials[] = {{1.0, 1.0, 0.55}, {2.0, 0.35, 0.30}, {3.0, 0.15, 0.18}, {4.2, 0.06, 0.10}};

struct Note {
    double frequency = 440.0;
    double start = 0.0; // seconds
    double loudness = 1.0;
};

constexpr Note notes[] = {{880.0, 0.0, 1.0}, {1318.51, 0.16, 0.8}};

void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::vector<double> synthesise() {
    const auto count = static_cast<std::size_t>(lengthSeconds * sampleRate);
    std::vector<double> samples(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double v = 0.0;
        for (const Note& note : notes) {
            const double local = t - note.start;
            if (local < 0.0) continue;
            // 4 ms attack keeps the onset free of clicks.
            const double attack = std::fmin(1.0, local / 0.004);
            for (const Partial& p : partials)
                v += note.loudness * p.amplitude * attack * std::exp(-local / p.decay) *
                     std::sin(2.0 * std::numbers::pi * note.frequency * p.ratio * local);
        }
        // The last 100 ms fade to silence, so the sound ends without a click.
        const double tail = lengthSeconds - t;
        samples[i] = v * std::fmin(1.0, tail / 0.1);
    }
    double peak = 0.0;
    for (double s : samples)
        peak = std::fmax(peak, std::fabs(s));
    for (double& s : samples)
        s *= 0.7 / peak;
    return samples;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_chime OUTPUT.wav\n");
        return 2;
    }
    const std::vector<double> samples = synthesise();
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);

    std::vector<std::uint8_t> file;
    putTag(file, "RIFF");
    putLe(file, 36 + dataBytes, 4);
    putTag(file, "WAVE");
    putTag(file, "fmt ");
    putLe(file, 16, 4);             // size of the format chunk
    putLe(file, 1, 2);              // PCM
    putLe(file, 1, 2);              // mono
    putLe(file, sampleRate, 4);     // samples per second
    putLe(file, sampleRate * 2, 4); // bytes per second
    putLe(file, 2, 2);              // bytes per frame
    putLe(file, 16, 2);             // bits per sample
    putTag(file, "data");
    putLe(file, dataBytes, 4);
    for (double s : samples) {
        const auto value = static_cast<std::int16_t>(std::lround(s * 32767.0));
        putLe(file, static_cast<std::uint16_t>(value), 2);
    }

    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "make_chime: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "make_chime: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
