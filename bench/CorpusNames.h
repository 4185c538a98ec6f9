#pragma once

#include <cstdint>
#include <string>

// A small, fast, deterministic random source (splitmix64): the same seed gives the same corpus
// on every machine.
class CorpusRandom {
public:
    explicit CorpusRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high].
    std::uint64_t between(std::uint64_t low, std::uint64_t high) {
        return low + next() % (high - low + 1);
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // True with the given chance.
    bool chance(double probability) { return unit() < probability; }

private:
    std::uint64_t m_state;
};

// Mixes a folder's seed with the number of one of its sub-folders into the sub-folder's seed.
[[nodiscard]] std::uint64_t childSeed(std::uint64_t parentSeed, std::uint64_t index);

// Names as people and programs give them: 5 to 40 characters of words, digits and separators
// (spaces among them; folders 10 to 40), files with an extension. About 2 % hold characters beyond
// ASCII, a few in a million are not valid UTF-8 and a few hold a backslash.
struct CorpusNames {
    // Counts of what the names made so far held, for the generator's summary.
    struct Tally {
        std::uint64_t nonAscii = 0;
        std::uint64_t invalidUtf8 = 0;
        std::uint64_t backslash = 0;
        std::uint64_t bytes = 0;
    };

    [[nodiscard]] static std::string folderName(CorpusRandom& random, Tally& tally);
    [[nodiscard]] static std::string fileName(CorpusRandom& random, Tally& tally);
};
