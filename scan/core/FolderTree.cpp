#include "FolderTree.h"

#include "platform/Failure.h"
#include "platform/HostNames.h"
#include "platform/WinPath.h"

#include <QtEndian>
#include <algorithm>
#include <bitset>
#include <limits>

namespace {

std::uint32_t countBits(std::uint64_t word) {
    return std::uint32_t(std::bitset<64>(word).count());
}

// Sixteen bytes of all ones, then sixteen of zeros: the 16 bytes at 16 - n keep the first n of
// a group's lengths.
constexpr std::uint8_t firstBytes[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                         0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

std::uint64_t loadWord(const std::uint8_t* bytes) {
    return qFromLittleEndian<quint64>(bytes);
}

// The sum of the bytes of two words.
std::uint32_t byteSum(std::uint64_t low, std::uint64_t high) {
    // Each 16-bit lane adds up four bytes (at most 1020), the multiplication the four lanes.
    constexpr std::uint64_t evenBytes = 0x00ff00ff00ff00ffull;
    const std::uint64_t lanes = (low & evenBytes) + ((low >> 8) & evenBytes) + (high & evenBytes) +
                                ((high >> 8) & evenBytes);
    return std::uint32_t((lanes * 0x0001000100010001ull) >> 48);
}

// The top bit of each byte of a word that is 255, the length byte of a long name.
std::uint64_t longBytes(std::uint64_t word) {
    constexpr std::uint64_t lowSeven = 0x7f7f7f7f7f7f7f7full;
    return ((word & lowSeven) + 0x0101010101010101ull) & word & ~lowSeven;
}

}  // namespace

FolderTree::FolderTree() {
    clear();
}

void FolderTree::clear() {
    // Swapping with empty vectors gives the memory of a big tree back at once.
    std::vector<Node>{0}.swap(m_parents);
    std::vector<std::uint8_t>{0}.swap(m_states);
    std::vector<std::uint8_t>(groupSize, 0).swap(m_nameLengths);
    std::vector<std::uint32_t>{0}.swap(m_groupStarts);
    std::vector<std::uint64_t>{0}.swap(m_blockStarts);
    std::vector<LongName>().swap(m_longNames);
    std::vector<char>().swap(m_names);
    m_rootTexts.clear();
    m_indexValid = false;
    std::vector<std::uint64_t>().swap(m_hasChildren);
    std::vector<std::uint32_t>().swap(m_parentsBefore);
    std::vector<std::uint32_t>().swap(m_runStart);
    std::vector<Run>().swap(m_runs);
}

void FolderTree::reserve(std::size_t nodes, std::size_t nameBytes) {
    m_parents.reserve(nodes + 1);
    m_states.reserve(nodes + 1);
    m_nameLengths.reserve(nodes + groupSize);
    m_groupStarts.reserve((nodes >> groupBits) + 1);
    m_blockStarts.reserve((nodes >> blockBits) + 1);
    m_names.reserve(nameBytes);
}

FolderTree::Node FolderTree::addRoot(const QString& text) {
    const Node node = addChild(0, nullptr, 0, State::Read);
    m_rootTexts.insert(node, text);
    return node;
}

FolderTree::Node FolderTree::addChild(Node parent, const char* hostName, std::size_t length,
                                      State state) {
    if (m_parents.size() >= std::numeric_limits<Node>::max() || length > maxNameBytes) {
        throw Failure::fromNumber(ErrorNumber::Overflow);
    }
    const Node node = Node(m_parents.size());
    if ((node >> blockBits) == m_blockStarts.size())
        m_blockStarts.push_back(m_names.size());
    if ((node & (groupSize - 1)) == 0) {
        m_groupStarts.push_back(std::uint32_t(m_names.size() - m_blockStarts.back()));
        m_nameLengths.resize(std::size_t(node) + groupSize, 0);
    }
    if (length >= longLength)
        m_longNames.push_back(LongName{node, std::uint32_t(length)});
    m_nameLengths[node] = std::uint8_t(std::min<std::size_t>(length, longLength));
    m_names.insert(m_names.end(), hostName, hostName + length);
    m_parents.push_back(parent);
    m_states.push_back(std::uint8_t(state));
    m_indexValid = false;
    return node;
}

inline std::uint64_t FolderTree::nameStart(Node node) const {
    // The lengths before the node in its group, as the bytes of two words (the group's lengths
    // are always there in full): the sum of the bytes, with each long name's real length in
    // place of its byte.
    const std::uint32_t group = node >> groupBits;
    const std::uint32_t first = group << groupBits;
    const std::uint8_t* lengths = m_nameLengths.data() + first;
    const std::uint32_t before = node - first;
    const std::uint8_t* mask = firstBytes + groupSize - before;
    const std::uint64_t low = loadWord(lengths) & loadWord(mask);
    const std::uint64_t high = loadWord(lengths + 8) & loadWord(mask + 8);
    std::uint64_t start =
        m_blockStarts[node >> blockBits] + m_groupStarts[group] + byteSum(low, high);
    if ((longBytes(low) | longBytes(high)) != 0) {
        const std::uint32_t longs = countBits(longBytes(low)) + countBits(longBytes(high));
        auto it = firstLongNameFrom(first);
        for (std::uint32_t i = 0; i < longs; ++i, ++it)
            start += it->length - longLength;
    }
    return start;
}

std::vector<FolderTree::LongName>::const_iterator FolderTree::firstLongNameFrom(Node node) const {
    return std::lower_bound(m_longNames.begin(), m_longNames.end(), node,
                            [](const LongName& name, Node at) { return name.node < at; });
}

std::uint32_t FolderTree::longNameLength(Node node) const {
    return firstLongNameFrom(node)->length;
}

QByteArrayView FolderTree::hostName(Node node) const {
    return QByteArrayView(m_names.data() + nameStart(node), qsizetype(nameLength(node)));
}

QString FolderTree::text(Node node) const {
    if (m_parents[node] == 0)
        return m_rootTexts.value(node);
    const QByteArrayView name = hostName(node);
    return HostNames::toDisplay(name.data(), std::size_t(name.size()));
}

QString FolderTree::key(Node node) const {
    std::vector<Node> chain;
    for (Node at = node; at != 0; at = m_parents[at])
        chain.push_back(at);
    QString result = text(chain.back());
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        if (!result.endsWith(u'\\'))
            result += u'\\';
        result += text(*it);
    }
    return result;
}

QString FolderTree::fullPath(Node node) const {
    if (!contains(node))
        return QString();
    std::vector<Node> chain;
    for (Node at = node; at != 0; at = m_parents[at])
        chain.push_back(at);
    QString result = text(chain.back());
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        result += u'\\';
        result += text(*it);
    }
    return result;
}

QByteArray FolderTree::hostPath(Node node) const {
    if (!contains(node))
        return {};
    std::vector<Node> chain;
    for (Node at = node; at != 0; at = m_parents[at])
        chain.push_back(at);
    QByteArray result;
    try {
        result = WinPath::resolve(m_rootTexts.value(chain.back())).hostPath();
    } catch (const Failure&) {
        return {};
    }
    if (result.isEmpty())
        return {};
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        if (!result.endsWith('/'))
            result += '/';
        const QByteArrayView name = hostName(*it);
        result.append(name.data(), name.size());
    }
    return result;
}

FolderTree::Node FolderTree::findKey(const QString& key) const {
    for (auto it = m_rootTexts.cbegin(); it != m_rootTexts.cend(); ++it) {
        if (it.value() == key)
            return it.key();
    }
    for (Node node = 1; node <= count(); ++node) {
        if (m_parents[node] != 0 && this->key(node) == key)
            return node;
    }
    return 0;
}

std::uint32_t FolderTree::topLevelCount() const {
    return childCount(0);
}

bool FolderTree::runsOf(Node node, std::uint32_t& first, std::uint32_t& last) const {
    ensureChildIndex();
    if (node > count() || (m_hasChildren[node >> 6] & (std::uint64_t(1) << (node & 63))) == 0)
        return false;
    const std::uint32_t slot = parentSlot(node);
    first = m_runStart[slot];
    last = m_runStart[slot + 1];
    return true;
}

std::uint32_t FolderTree::parentSlot(Node node) const {
    const std::uint64_t below = m_hasChildren[node >> 6] & ((std::uint64_t(1) << (node & 63)) - 1);
    return m_parentsBefore[node >> 6] + countBits(below);
}

std::uint32_t FolderTree::childCount(Node node) const {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    return runsOf(node, first, last) ? m_runs[last].row - m_runs[first].row : 0;
}

FolderTree::Node FolderTree::child(Node node, std::uint32_t row) const {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!runsOf(node, first, last))
        return 0;
    const std::uint32_t base = m_runs[first].row;
    if (row >= m_runs[last].row - base)
        return 0;
    // The last of the parent's runs that starts at or before the row.
    const std::uint32_t wanted = base + row;
    const auto run = std::upper_bound(m_runs.begin() + first + 1, m_runs.begin() + last, wanted,
                                      [](std::uint32_t at, const Run& r) { return at < r.row; }) -
                     1;
    return run->first + (wanted - run->row);
}

std::uint32_t FolderTree::row(Node node) const {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!contains(node) || !runsOf(m_parents[node], first, last))
        return 0;
    // The last of the parent's runs that starts at or before the node: the node is in it.
    const auto run = std::upper_bound(m_runs.begin() + first + 1, m_runs.begin() + last, node,
                                      [](Node at, const Run& r) { return at < r.first; }) -
                     1;
    return run->row - m_runs[first].row + (node - run->first);
}

FolderTree::StoreSize FolderTree::storeSize() const {
    StoreSize size;
    const auto add = [&size](const auto& vector) {
        size.allocatedBytes += std::uint64_t(vector.capacity()) * sizeof(vector[0]);
        return std::uint64_t(vector.size()) * sizeof(vector[0]);
    };
    size.nodeBytes = add(m_parents) + add(m_states) + add(m_nameLengths) + add(m_groupStarts) +
                     add(m_blockStarts) + add(m_longNames) + add(m_hasChildren) +
                     add(m_parentsBefore) + add(m_runStart) + add(m_runs);
    size.nameBytes = add(m_names);
    return size;
}

void FolderTree::buildChildIndex() const {
    // Which nodes have children (the top level, node 0, always): one bit each, with the count of
    // such nodes before every word of 64, so that a parent's place among them is a popcount.
    const std::size_t n = count();
    const std::size_t words = n / 64 + 1;
    m_hasChildren.assign(words, 0);
    m_hasChildren[0] = 1;
    for (std::size_t node = 1; node <= n; ++node)
        m_hasChildren[m_parents[node] >> 6] |= std::uint64_t(1) << (m_parents[node] & 63);
    m_parentsBefore.assign(words, 0);
    std::uint32_t parents = 0;
    for (std::size_t word = 0; word < words; ++word) {
        m_parentsBefore[word] = parents;
        parents += countBits(m_hasChildren[word]);
    }

    // Counting sort of the runs by their parent's place: a node starts a run unless the node
    // before it has the same parent. Each parent's next free place is kept in its own start for
    // now and put back afterwards; each run counts its nodes in its row, made into rows after.
    const auto startsRun = [this](std::size_t node) {
        return node == 1 || m_parents[node - 1] != m_parents[node];
    };
    m_runStart.assign(std::size_t(parents) + 1, 0);
    for (std::size_t node = 1; node <= n; ++node) {
        if (startsRun(node))
            ++m_runStart[parentSlot(m_parents[node]) + 1];
    }
    for (std::size_t slot = 1; slot < m_runStart.size(); ++slot)
        m_runStart[slot] += m_runStart[slot - 1];
    m_runs.assign(std::size_t(m_runStart.back()) + 1, Run{0, 0});
    std::uint32_t run = 0;
    for (std::size_t node = 1; node <= n; ++node) {
        if (startsRun(node)) {
            run = m_runStart[parentSlot(m_parents[node])]++;
            m_runs[run].first = Node(node);
        }
        ++m_runs[run].row;
    }
    std::uint32_t rows = 0;
    for (Run& each : m_runs) {
        const std::uint32_t length = each.row;
        each.row = rows;
        rows += length;
    }
    for (std::size_t slot = m_runStart.size() - 1; slot > 0; --slot)
        m_runStart[slot] = m_runStart[slot - 1];
    m_runStart[0] = 0;
    m_indexValid = true;
}
