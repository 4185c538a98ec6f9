#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One folder's entries as the host gives them, held in memory so that the folder can be closed
// before anything below it is opened. Names are host bytes, back to back, each followed by a
// NUL so that it can be handed to openat as it stands.
struct DirectoryListing {
    struct Entry {
        std::uint32_t nameOffset = 0;  // into names
        std::uint32_t nameLength = 0;  // without the NUL
        bool isFolder = false;         // a real folder; links and everything else are files
    };

    std::vector<char> names;
    std::vector<Entry> entries;
    // After NameOrder::sort: entries[0, folderCount) are the folders, the rest the files.
    std::uint32_t folderCount = 0;

    void clear() {
        names.clear();
        entries.clear();
        folderCount = 0;
    }
    [[nodiscard]] const char* name(const Entry& entry) const {
        return names.data() + entry.nameOffset;
    }
    [[nodiscard]] std::size_t fileCount() const { return entries.size() - folderCount; }
    void add(const char* name, std::size_t length, bool isFolder) {
        Entry entry;
        entry.nameOffset = std::uint32_t(names.size());
        entry.nameLength = std::uint32_t(length);
        entry.isFolder = isFolder;
        names.insert(names.end(), name, name + length);
        names.push_back('\0');
        entries.push_back(entry);
        if (isFolder)
            ++folderCount;
    }
};
