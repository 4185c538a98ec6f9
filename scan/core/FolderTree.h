#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

// The folder tree of a scan: a compact store of every node, numbered from 1 in the order added
// (node 1 is the root). Each node keeps only its parent, its name as the host's bytes (all names
// in one arena) and its state. Texts, keys and full paths are worked out on demand:
//   text(root) = key(root) = the scan path;  text(node) = the displayed name (HostNames);
//   key(node) = the Path of its parent folder joined with its name by one backslash;
//   fullPath(node) = the texts from the root down joined by "\" (so below a drive root it holds
//   a doubled backslash, as the tree view's full path always has).
// The child index behind childCount, child and row is built on first use after nodes were added,
// once per finished walk. It keeps each parent's children as runs of consecutive node numbers
// (a walk adds a folder's files as one run after its sub-folders' subtrees, so a folder has
// about one run per sub-folder that has contents, plus one): childCount takes constant time,
// child and row a binary search among the parent's runs. A node costs about 8 bytes here on a
// walk-made tree, plus its name's bytes: 4 for its parent, 1 for its state, 1 for its name's
// length (a name of 255 bytes or more also takes 8 in a table of long names), a quarter for the
// start of the names of each group of 16 nodes (relative to a 64-bit base shared by each block
// of 65536 nodes, so the names may take any number of bytes), about 0.2 for the bit that says
// whether it has children, and for each node that has children 4 for where its runs start and
// 8 for each run.
class FolderTree {
public:
    using Node = std::uint32_t;  // 0 means no node
    enum class State : std::uint8_t {
        File,        // a file (links and other non-folders included)
        Read,        // a folder whose contents were read
        Unreadable,  // a folder that could not be read: its contents are not in the tree
        NotEntered,  // a folder on a kernel pseudo file system: listed but not entered
    };

    FolderTree();

    void clear();
    void reserve(std::size_t nodes, std::size_t nameBytes);

    // Adds a node without a parent (the root of a scan); its key and text are `text`.
    Node addRoot(const QString& text);
    // The longest name a directory entry can carry.
    static constexpr std::size_t maxNameBytes = 65535;

    // Adds a node as the last child of parent, named by host bytes (never empty, no '/').
    // Throws Failure 6 when the tree cannot number another node or the name is longer than
    // maxNameBytes.
    Node addChild(Node parent, const char* hostName, std::size_t length, State state);
    void setState(Node node, State state) { m_states[node] = std::uint8_t(state); }

    [[nodiscard]] std::uint32_t count() const { return std::uint32_t(m_parents.size() - 1); }
    [[nodiscard]] bool isEmpty() const { return count() == 0; }
    [[nodiscard]] bool contains(Node node) const { return node >= 1 && node <= count(); }
    [[nodiscard]] Node parent(Node node) const { return m_parents[node]; }
    [[nodiscard]] State state(Node node) const { return State(m_states[node]); }
    [[nodiscard]] bool isFolder(Node node) const { return state(node) != State::File; }
    // The host bytes of a node's name; empty for a root.
    [[nodiscard]] QByteArrayView hostName(Node node) const;

    [[nodiscard]] QString text(Node node) const;
    [[nodiscard]] QString key(Node node) const;
    [[nodiscard]] QString fullPath(Node node) const;
    // The item's host path: the host folder its root's text names (resolved now) with the host
    // names below it, byte for byte. Empty when the root's text names no folder on a drive.
    [[nodiscard]] QByteArray hostPath(Node node) const;
    // The node whose key is `key`, or 0. Looks at the roots first; other nodes are searched.
    [[nodiscard]] Node findKey(const QString& key) const;

    // Nodes without a parent, in the order added (a scan has one: the root).
    [[nodiscard]] std::uint32_t topLevelCount() const;
    [[nodiscard]] Node topLevel(std::uint32_t row) const { return child(0, row); }
    [[nodiscard]] std::uint32_t childCount(Node node) const;
    // The child in row `row` (from 0) of a node (0 for the top level); 0 when out of range.
    [[nodiscard]] Node child(Node node, std::uint32_t row) const;
    // The row of a node among its parent's children.
    [[nodiscard]] std::uint32_t row(Node node) const;

    // What the store takes, for the benchmarks' figures: the bytes in use for the nodes (the
    // child index included once built) and for their names, and the bytes taken from the heap
    // for both (more, since its arrays grow in steps; the part never written costs no memory).
    struct StoreSize {
        std::uint64_t nodeBytes = 0;
        std::uint64_t nameBytes = 0;
        std::uint64_t allocatedBytes = 0;
    };
    [[nodiscard]] StoreSize storeSize() const;

private:
    // Nodes per name block: 2^16, whose names take less than 2^32 bytes (at most maxNameBytes
    // each).
    static constexpr int blockBits = 16;
    // Nodes per group that shares a start of names: 2^4.
    static constexpr int groupBits = 4;
    static constexpr std::uint32_t groupSize = 1u << groupBits;
    // The length byte of a name of this many bytes or more; its length is in m_longNames.
    static constexpr std::uint8_t longLength = 255;

    void buildChildIndex() const;
    void ensureChildIndex() const {
        if (!m_indexValid)
            buildChildIndex();
    }
    [[nodiscard]] std::uint64_t nameStart(Node node) const;
    [[nodiscard]] std::uint32_t nameLength(Node node) const {
        const std::uint8_t length = m_nameLengths[node];
        return length == longLength ? longNameLength(node) : length;
    }
    [[nodiscard]] std::uint32_t longNameLength(Node node) const;
    struct LongName {
        Node node;
        std::uint32_t length;
    };
    // The first long name of a node at or after `node`.
    [[nodiscard]] std::vector<LongName>::const_iterator firstLongNameFrom(Node node) const;
    // A parent's runs in m_runs, [first, last); false when it has none.
    bool runsOf(Node node, std::uint32_t& first, std::uint32_t& last) const;
    // The place of a node that has children among all such nodes.
    [[nodiscard]] std::uint32_t parentSlot(Node node) const;

    std::vector<Node> m_parents;         // per node; [0] unused
    std::vector<std::uint8_t> m_states;  // per node
    // Where a name starts: its block's start, its group's start from there, and the lengths of
    // the names before it in its group. The lengths come in whole groups, so that a group's
    // are read as two words.
    std::vector<std::uint8_t> m_nameLengths;   // per node, up to the end of its group
    std::vector<std::uint32_t> m_groupStarts;  // per group of nodes: from its block's start
    std::vector<std::uint64_t> m_blockStarts;  // per block of nodes: where its names start
    std::vector<LongName> m_longNames;         // in node order
    std::vector<char> m_names;
    QHash<Node, QString> m_rootTexts;

    // Child index: a run of children is `first`, first + 1, ... as many as the next run's row
    // is past its own; `row` is the place of `first` among the children of all parents, taken
    // parent by parent in node order (node 0, the top level, first).
    // The runs of parent p are m_runs[m_runStart[s] .. m_runStart[s + 1]) with s = parentSlot(p),
    // in the order added and so in rising node order; a last run, past all others, holds the
    // number of nodes as its row, so that every parent's child count is a difference of rows.
    struct Run {
        Node first;
        std::uint32_t row;
    };
    mutable bool m_indexValid = false;
    mutable std::vector<std::uint64_t> m_hasChildren;    // a bit per node
    mutable std::vector<std::uint32_t> m_parentsBefore;  // per word of m_hasChildren
    mutable std::vector<std::uint32_t> m_runStart;       // per node that has children, and one
    mutable std::vector<Run> m_runs;
};
