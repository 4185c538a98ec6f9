#include "ReportLines.h"

#include "platform/HostNames.h"
#include "scan/core/Makev.h"

QByteArrayView ReportLines::line(FolderTree::Node node) {
    if (m_lastFolder != 0) {
        m_path += m_separator;
        m_open.push_back(Open{m_lastFolder, m_path.size()});
        m_lastFolder = 0;
    }
    const FolderTree::Node parent = m_tree.parent(node);
    if (parent == 0) {
        startRoot(node);
        return m_rootLine;
    }
    while (!m_open.empty() && m_open.back().node != parent)
        m_open.pop_back();
    if (m_open.empty())
        rebuildFrom(parent);  // not depth first here
    m_path.truncate(m_open.back().childStart);
    appendName(node);
    if (m_tree.isFolder(node))
        m_lastFolder = node;
    return m_path;
}

void ReportLines::startRoot(FolderTree::Node root) {
    if (m_spelling == ReportSpelling::Host) {
        startHostRoot(root);
        return;
    }
    const QByteArray text = m_tree.text(root).toUtf8();
    m_rootLine.clear();
    appendMakev(m_rootLine, text.constData(), text.size());
    // Its children's lines start with its text and the joining backslash, made single where
    // they meet (names hold no backslash, so nothing later pairs with it).
    const QByteArray joined = text + '\\';
    m_path.clear();
    appendMakev(m_path, joined.constData(), joined.size());
    m_open.assign(1, Open{root, m_path.size()});
}

void ReportLines::rebuildFrom(FolderTree::Node parent) {
    std::vector<FolderTree::Node> chain;
    for (FolderTree::Node at = parent; at != 0; at = m_tree.parent(at))
        chain.push_back(at);
    startRoot(chain.back());
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        appendName(*it);
        m_path += m_separator;
        m_open.push_back(Open{*it, m_path.size()});
    }
}

void ReportLines::startHostRoot(FolderTree::Node root) {
    m_rootLine = m_tree.hostPath(root);
    if (m_rootLine.isEmpty())
        m_rootLine = m_tree.text(root).toUtf8();  // names no folder now: as the scan named it
    m_path = m_rootLine;
    // A drive root ("/") already ends in the separator its children's lines continue from.
    if (!m_path.endsWith('/'))
        m_path += '/';
    m_open.assign(1, Open{root, m_path.size()});
}

void ReportLines::appendName(FolderTree::Node node) {
    const QByteArrayView name = m_tree.hostName(node);
    if (m_spelling == ReportSpelling::Host)
        m_path.append(name.data(), name.size());
    else
        HostNames::appendDisplayUtf8(m_path, name.data(), std::size_t(name.size()));
}
