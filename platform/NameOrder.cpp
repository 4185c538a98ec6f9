#include "NameOrder.h"

#include "platform/DirectoryListing.h"
#include "platform/HostNames.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using Byte = unsigned char;

constexpr std::array<Byte, 128> makeUpperTable() {
    std::array<Byte, 128> table{};
    for (int i = 0; i < 128; ++i)
        table[i] = Byte(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
    return table;
}
constexpr std::array<Byte, 128> upperTable = makeUpperTable();

// A name that shows as itself and holds only single-unit characters whose upper-case form is
// plain ASCII too: bytes shown as stand-in characters (backslash, colon, controls) are not.
bool isAsciiName(const char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const Byte b = Byte(bytes[i]);
        if (b >= 0x80 || HostNames::hasStandIn(b))
            return false;
    }
    return true;
}

int compareAscii(const Byte* a, std::size_t aLength, const Byte* b, std::size_t bLength) {
    const std::size_t common = std::min(aLength, bLength);
    for (std::size_t i = 0; i < common; ++i) {
        const int diff = int(upperTable[a[i]]) - int(upperTable[b[i]]);
        if (diff != 0)
            return diff;
    }
    if (aLength != bLength)
        return aLength < bLength ? -1 : 1;
    return std::memcmp(a, b, common);
}

// A name as the comparison sees it: ASCII bytes, or the displayed text and its upper-case form.
struct Key {
    const Byte* ascii = nullptr;
    std::size_t length = 0;
    QString display;
    QString upper;

    [[nodiscard]] std::size_t size() const { return ascii ? length : std::size_t(display.size()); }
    [[nodiscard]] char16_t upperAt(std::size_t i) const {
        return ascii ? upperTable[ascii[i]] : upper.at(qsizetype(i)).unicode();
    }
    [[nodiscard]] char16_t plainAt(std::size_t i) const {
        return ascii ? ascii[i] : display.at(qsizetype(i)).unicode();
    }
};

QString upperPerUnit(const QString& text) {
    QString upper = text;
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

Key hostKey(const char* bytes, std::size_t length) {
    Key key;
    if (isAsciiName(bytes, length)) {
        key.ascii = reinterpret_cast<const Byte*>(bytes);
        key.length = length;
    } else {
        key.display = HostNames::toDisplay(bytes, length);
        key.upper = upperPerUnit(key.display);
    }
    return key;
}

int compareKeys(const Key& a, const Key& b) {
    if (a.ascii && b.ascii)
        return compareAscii(a.ascii, a.length, b.ascii, b.length);
    const std::size_t aSize = a.size();
    const std::size_t bSize = b.size();
    const std::size_t common = std::min(aSize, bSize);
    for (std::size_t i = 0; i < common; ++i) {
        const int diff = int(a.upperAt(i)) - int(b.upperAt(i));
        if (diff != 0)
            return diff;
    }
    if (aSize != bSize)
        return aSize < bSize ? -1 : 1;
    for (std::size_t i = 0; i < common; ++i) {
        const int diff = int(a.plainAt(i)) - int(b.plainAt(i));
        if (diff != 0)
            return diff;
    }
    return 0;
}

}  // namespace

namespace NameOrder {

int compare(const QString& a, const QString& b) {
    Key ka;
    ka.display = a;
    ka.upper = upperPerUnit(a);
    Key kb;
    kb.display = b;
    kb.upper = upperPerUnit(b);
    return compareKeys(ka, kb);
}

int compareHost(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
    return compareKeys(hostKey(a, aLength), hostKey(b, bLength));
}

void sort(DirectoryListing& listing) {
    auto& entries = listing.entries;
    std::uint32_t folders = 0;
    bool allAscii = true;
    for (const auto& entry : entries) {
        if (entry.isFolder)
            ++folders;
        if (allAscii && !isAsciiName(listing.name(entry), entry.nameLength))
            allAscii = false;
    }
    listing.folderCount = folders;
    if (entries.size() < 2)
        return;

    using Entry = DirectoryListing::Entry;
    if (allAscii) {
        const char* names = listing.names.data();
        std::sort(entries.begin(), entries.end(), [names](const Entry& a, const Entry& b) {
            if (a.isFolder != b.isFolder)
                return a.isFolder;
            return compareAscii(reinterpret_cast<const Byte*>(names + a.nameOffset), a.nameLength,
                                reinterpret_cast<const Byte*>(names + b.nameOffset),
                                b.nameLength) < 0;
        });
        return;
    }

    std::vector<Key> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries)
        keys.push_back(hostKey(listing.name(entry), entry.nameLength));
    std::vector<std::uint32_t> order(entries.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (entries[a].isFolder != entries[b].isFolder)
            return entries[a].isFolder;
        return compareKeys(keys[a], keys[b]) < 0;
    });
    std::vector<Entry> sorted;
    sorted.reserve(entries.size());
    for (const std::uint32_t i : order)
        sorted.push_back(entries[i]);
    entries.swap(sorted);
}

}  // namespace NameOrder
