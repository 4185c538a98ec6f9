// The name order: a strict weak order on host names (in fact a total one: only equal names
// compare equal), the same on bytes as on the shown texts, and a listing sorted by it comes out
// the same whatever order the host gave.
#include "FuzzInput.h"
#include "platform/DirectoryListing.h"
#include "platform/HostNames.h"
#include "platform/NameOrder.h"

#include <algorithm>
#include <vector>

namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

int compareBytes(const QByteArray& a, const QByteArray& b) {
    return NameOrder::compareHost(a.constData(), std::size_t(a.size()), b.constData(),
                                  std::size_t(b.size()));
}

DirectoryListing listingOf(const std::vector<std::pair<QByteArray, bool>>& items) {
    DirectoryListing listing;
    for (const auto& [name, isFolder] : items)
        listing.add(name.constData(), std::size_t(name.size()), isFolder);
    NameOrder::sort(listing);
    return listing;
}

std::vector<std::pair<QByteArray, bool>> itemsOf(const DirectoryListing& listing) {
    std::vector<std::pair<QByteArray, bool>> items;
    for (const auto& entry : listing.entries)
        items.emplace_back(QByteArray(listing.name(entry), qsizetype(entry.nameLength)),
                           entry.isFolder);
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> names = piecesOf(data, size, 8);
    for (const QByteArray& a : names) {
        FUZZ_CHECK(compareBytes(a, a) == 0);
        for (const QByteArray& b : names) {
            const int ab = sign(compareBytes(a, b));
            FUZZ_CHECK(ab == -sign(compareBytes(b, a)));
            FUZZ_CHECK((ab == 0) == (a == b));
            FUZZ_CHECK(ab ==
                       sign(NameOrder::compare(HostNames::toDisplay(a), HostNames::toDisplay(b))));
            for (const QByteArray& c : names) {
                if (ab < 0 && compareBytes(b, c) < 0)
                    FUZZ_CHECK(compareBytes(a, c) < 0);
            }
        }
    }

    // Names without a NUL, as a listing holds them; the last bit of each name's first byte
    // makes it a folder.
    std::vector<std::pair<QByteArray, bool>> items;
    for (const QByteArray& name : names) {
        if (name.isEmpty() || name.contains('\0'))
            continue;
        items.emplace_back(name, (name.at(0) & 1) != 0);
    }
    const DirectoryListing sorted = listingOf(items);
    std::reverse(items.begin(), items.end());
    const DirectoryListing fromReversed = listingOf(items);
    FUZZ_CHECK(itemsOf(sorted) == itemsOf(fromReversed));
    const auto order = itemsOf(sorted);
    FUZZ_CHECK(sorted.folderCount ==
               std::size_t(std::count_if(order.begin(), order.end(),
                                         [](const auto& item) { return item.second; })));
    for (std::size_t i = 1; i < order.size(); ++i) {
        const auto& [before, beforeIsFolder] = order[i - 1];
        const auto& [after, afterIsFolder] = order[i];
        FUZZ_CHECK(beforeIsFolder >= afterIsFolder);
        if (beforeIsFolder == afterIsFolder)
            FUZZ_CHECK(compareBytes(before, after) <= 0);
    }
    return 0;
}
