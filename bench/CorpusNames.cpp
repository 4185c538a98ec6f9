#include "CorpusNames.h"

#include <cstddef>
#include <iterator>

namespace {

const char* const words[] = {
    "report",  "photo",   "backup",  "music",   "project", "draft",    "final",   "notes",
    "invoice", "scan",    "copy",    "holiday", "budget",  "summary",  "data",    "test",
    "old",     "new",     "archive", "letter",  "family",  "work",     "school",  "travel",
    "meeting", "minutes", "plan",    "design",  "sketch",  "source",   "build",   "release",
    "images",  "video",   "track",   "album",   "recipe",  "contract", "scan",    "export",
    "import",  "temp",    "cache",   "log",     "config",  "settings", "profile", "user",
    "client",  "server",  "module",  "library", "index",   "readme",   "license", "changes",
    "q1",      "q2",      "q3",      "q4",      "v2",      "rev",      "part",    "chapter",
};

// Words beyond ASCII (UTF-8), each with its length in characters.
struct Word {
    const char* text;
    int characters;
};
const Word foreignWords[] = {
    {"caf\xc3\xa9", 4},
    {"\xc3\x9c"
     "bersicht",
     9},
    {"na\xc3\xafve", 5},
    {"Stra\xc3\x9f"
     "e",
     6},
    {"r\xc3\xa9sum\xc3\xa9", 6},
    {"donn\xc3\xa9"
     "es",
     7},
    {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 3},
    {"\xd0\xbe\xd1\x82\xd1\x87\xd1\x91\xd1\x82", 5},
    {"\xce\xb5\xce\xb9\xce\xba\xcf\x8c\xce\xbd\xce\xb1", 6},
    {"\xf0\x9f\x8e\xb5", 1},
    {"Gr\xc3\xb6\xc3\x9f"
     "e",
     6},
    {"a\xc3\xb1o", 3},
};

// Bytes that no valid UTF-8 holds in that place.
const char* const invalidBytes[] = {"\xff", "caf\xe9", "\xc3",
                                    "\x80"
                                    "x",
                                    "\xed\xa0\x80"};

const char* const extensions[] = {".txt", ".jpg", ".pdf", ".docx", ".png", ".mp3", ".c",
                                  ".h",   ".log", ".csv", ".xml",  ".odt", ".zip", ".html"};

const char separators[] = {' ', ' ', ' ', ' ', '_', '_', '-', '.'};

template <typename T, std::size_t N>
const T& pick(CorpusRandom& random, const T (&items)[N]) {
    return items[random.next() % N];
}

int asciiLength(const char* text) {
    int length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

// A stem of about `characters` characters; the count is exact for ASCII and counts each
// character beyond ASCII once.
std::string stem(CorpusRandom& random, int characters, CorpusNames::Tally& tally) {
    std::string out;
    int shown = 0;
    const bool foreign = random.chance(0.02);
    const int foreignAt = foreign ? int(random.between(0, 2)) : -1;
    if (foreign)
        ++tally.nonAscii;
    for (int word = 0; shown < characters; ++word) {
        if (word > 0) {
            out += pick(random, separators);
            ++shown;
        }
        if (word == foreignAt) {
            const Word& w = pick(random, foreignWords);
            out += w.text;
            shown += w.characters;
        } else if (random.chance(0.15)) {
            const std::string number = std::to_string(random.between(1, 2025));
            out += number;
            shown += int(number.size());
        } else {
            const char* w = pick(random, words);
            std::string text(w);
            if (random.chance(0.3))
                text[0] = char(text[0] - 'a' + 'A');
            out += text;
            shown += asciiLength(w);
        }
    }
    // Too long by some ASCII characters: cut them off (never inside a foreign word).
    while (shown > characters && !out.empty() && static_cast<unsigned char>(out.back()) < 0x80) {
        out.pop_back();
        --shown;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

std::string finish(CorpusRandom& random, std::string name, CorpusNames::Tally& tally) {
    if (random.chance(1.0 / 20000)) {
        name.insert(random.between(0, name.size()), pick(random, invalidBytes));
        ++tally.invalidUtf8;
    } else if (random.chance(1.0 / 100000)) {
        name.insert(random.between(1, name.size()), "\\");
        ++tally.backslash;
    }
    if (random.chance(0.005))
        name.insert(0, ".");
    while (name.size() < 5)
        name += char('a' + random.between(0, 25));
    tally.bytes += name.size();
    return name;
}

}  // namespace

std::uint64_t childSeed(std::uint64_t parentSeed, std::uint64_t index) {
    CorpusRandom random(parentSeed ^ (index * 0xD1B54A32D192ED03ULL));
    return random.next();
}

std::string CorpusNames::folderName(CorpusRandom& random, Tally& tally) {
    // Folders are named a little more fully than files, as people name them.
    const int characters = int(random.between(10, 40));
    return finish(random, stem(random, characters, tally), tally);
}

std::string CorpusNames::fileName(CorpusRandom& random, Tally& tally) {
    const char* extension = pick(random, extensions);
    const int characters = int(random.between(5, 40)) - asciiLength(extension);
    std::string name = stem(random, characters < 1 ? 1 : characters, tally);
    name += extension;
    return finish(random, std::move(name), tally);
}
