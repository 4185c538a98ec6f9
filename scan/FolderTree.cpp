#include "FolderTree.h"

#include "platform/Failure.h"
#include "platform/HostNames.h"

#include <algorithm>
#include <limits>

FolderTree::FolderTree() {
    clear();
}

void FolderTree::clear() {
    // Swapping with empty vectors gives the memory of a big tree back at once.
    std::vector<Node>{0}.swap(m_parents);
    std::vector<std::uint8_t>{0}.swap(m_states);
    std::vector<std::uint32_t>{0}.swap(m_nameStarts);
    std::vector<std::uint64_t>{0}.swap(m_blockStarts);
    std::vector<char>().swap(m_names);
    m_rootTexts.clear();
    m_indexValid = false;
    std::vector<std::uint32_t>().swap(m_childStart);
    std::vector<Node>().swap(m_children);
}

void FolderTree::reserve(std::size_t nodes, std::size_t nameBytes) {
    m_parents.reserve(nodes + 1);
    m_states.reserve(nodes + 1);
    m_nameStarts.reserve(nodes + 1);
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
    m_nameStarts.push_back(std::uint32_t(m_names.size() - m_blockStarts.back()));
    m_names.insert(m_names.end(), hostName, hostName + length);
    m_parents.push_back(parent);
    m_states.push_back(std::uint8_t(state));
    m_indexValid = false;
    return node;
}

QByteArrayView FolderTree::hostName(Node node) const {
    const std::uint64_t begin = nameStart(node);
    const std::uint64_t end = node == count() ? m_names.size() : nameStart(node + 1);
    return QByteArrayView(m_names.data() + begin, qsizetype(end - begin));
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

std::uint32_t FolderTree::childCount(Node node) const {
    ensureChildIndex();
    if (node > count())
        return 0;
    return m_childStart[node + 1] - m_childStart[node];
}

FolderTree::Node FolderTree::child(Node node, std::uint32_t row) const {
    ensureChildIndex();
    if (node > count())
        return 0;
    const std::uint32_t at = m_childStart[node] + row;
    return at < m_childStart[node + 1] ? m_children[at] : 0;
}

std::uint32_t FolderTree::row(Node node) const {
    ensureChildIndex();
    const Node p = m_parents[node];
    const auto first = m_children.begin() + m_childStart[p];
    const auto last = m_children.begin() + m_childStart[p + 1];
    return std::uint32_t(std::lower_bound(first, last, node) - first);
}

std::uint64_t FolderTree::storeBytes() const {
    const auto bytes = [](const auto& vector) {
        return std::uint64_t(vector.capacity()) * sizeof(vector[0]);
    };
    return bytes(m_parents) + bytes(m_states) + bytes(m_nameStarts) + bytes(m_blockStarts) +
           bytes(m_names) + bytes(m_childStart) + bytes(m_children);
}

void FolderTree::buildChildIndex() const {
    // Counting sort of the nodes by parent: children keep the order in which they were added.
    const std::size_t n = count();
    m_childStart.assign(n + 2, 0);
    for (std::size_t node = 1; node <= n; ++node)
        ++m_childStart[m_parents[node] + 1];
    for (std::size_t p = 1; p < m_childStart.size(); ++p)
        m_childStart[p] += m_childStart[p - 1];
    // Each parent's next free place, kept in its own start for now and put back afterwards.
    m_children.assign(n, 0);
    for (std::size_t node = 1; node <= n; ++node)
        m_children[m_childStart[m_parents[node]]++] = Node(node);
    for (std::size_t p = m_childStart.size() - 1; p > 0; --p)
        m_childStart[p] = m_childStart[p - 1];
    m_childStart[0] = 0;
    m_indexValid = true;
}
