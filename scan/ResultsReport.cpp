#include "ResultsReport.h"

#include "platform/HostNames.h"

#include <vector>

namespace {

constexpr char header1[] =
    "-----------Foldertrek RESULTS-----------\n\nDrive Scanned:\n            ";
constexpr char header2[] = "\nNumber of Folders:\n           ";
constexpr char header3[] = "\nNumber of Files:\n           ";

// What the lines of a root's children start with: the root's text and the joining backslash,
// made single where they meet (names hold no backslash, so nothing later pairs with it).
QByteArray childPrefixOfRoot(const FolderTree& tree, FolderTree::Node root) {
    const QByteArray joined = (tree.text(root) + u'\\').toUtf8();
    QByteArray prefix;
    ResultsReport::appendMakev(prefix, joined.constData(), joined.size());
    return prefix;
}

// A rough size of the node lines, from the host name lengths, to reserve the report in one go.
std::uint64_t estimatedSize(const FolderTree& tree) {
    const std::uint32_t count = tree.count();
    std::vector<std::uint64_t> prefix(std::size_t(count) + 1, 0);
    std::uint64_t total = 0;
    for (FolderTree::Node node = 1; node <= count; ++node) {
        const FolderTree::Node parent = tree.parent(node);
        const std::uint64_t line = parent == 0
                                       ? std::uint64_t(tree.text(node).size()) * 3
                                       : prefix[parent] + std::uint64_t(tree.hostName(node).size());
        prefix[node] = line + 1;
        total += line + 1;
    }
    return total;
}

}  // namespace

std::uint64_t ResultsReport::percentHundredths(std::uint64_t i, std::uint64_t count) {
    if (count == 0)
        return 0;
    const std::uint64_t scaled = i * 10000;
    const std::uint64_t whole = scaled / count;
    const std::uint64_t rest = scaled % count;
    if (2 * rest != count)
        return whole + (2 * rest > count ? 1 : 0);
    // An exact half: the caption's formatter rounds the double it is given, so ask it.
    const QString shown = QString::number(double(i) / double(count) * 100.0, 'f', 2);
    const QString down = QString::number(double(whole) / 100.0, 'f', 2);
    return shown == down ? whole : whole + 1;
}

QString ResultsReport::makev(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        out += c;
        if (c == u'\\' && i + 1 < size && text.at(i + 1) == u'\\')
            ++i;
    }
    return out;
}

void ResultsReport::appendMakev(QByteArray& out, const char* bytes, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i) {
        const char c = bytes[i];
        out += c;
        if (c == '\\' && i + 1 < length && bytes[i + 1] == '\\')
            ++i;
    }
}

QByteArray ResultsReport::compose(const FolderTree& tree, const QString& scanPath, qint32 folders,
                                  qint32 files, const Progress& progress) {
    const std::uint32_t count = tree.count();
    QByteArray out;
    out.reserve(qsizetype(estimatedSize(tree) + 256 + std::uint64_t(scanPath.size()) * 3));
    out += header1;
    out += scanPath.toUtf8();
    out += header2;
    out += QByteArray::number(folders);
    out += header3;
    out += QByteArray::number(files);
    out += "\n\n";

    // The nodes come depth first, so the path of the node before is mostly the start of this
    // one: keep it, with the length at which each node's children begin.
    struct Open {
        FolderTree::Node node;
        qsizetype childStart;
    };
    std::vector<Open> open;
    QByteArray path;
    std::uint64_t shownHundredths = ~std::uint64_t(0);

    for (FolderTree::Node node = 1; node <= count; ++node) {
        if (progress) {
            const std::uint64_t hundredths = percentHundredths(node, count);
            if (hundredths != shownHundredths) {
                shownHundredths = hundredths;
                progress(node, count);
            }
        }
        const FolderTree::Node parent = tree.parent(node);
        if (parent == 0) {
            const QByteArray text = tree.text(node).toUtf8();
            appendMakev(out, text.constData(), text.size());
            out += '\n';
            path = childPrefixOfRoot(tree, node);
            open.assign(1, Open{node, path.size()});
            continue;
        }
        while (!open.empty() && open.back().node != parent)
            open.pop_back();
        if (open.empty()) {
            // Not depth first here: rebuild the parent's chain from its root.
            std::vector<FolderTree::Node> chain;
            for (FolderTree::Node at = parent; at != 0; at = tree.parent(at))
                chain.push_back(at);
            path = childPrefixOfRoot(tree, chain.back());
            open.push_back(Open{chain.back(), path.size()});
            for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
                const QByteArrayView name = tree.hostName(*it);
                HostNames::appendDisplayUtf8(path, name.data(), std::size_t(name.size()));
                path += '\\';
                open.push_back(Open{*it, path.size()});
            }
        }
        path.truncate(open.back().childStart);
        const QByteArrayView name = tree.hostName(node);
        HostNames::appendDisplayUtf8(path, name.data(), std::size_t(name.size()));
        out += path;
        out += '\n';
        if (tree.isFolder(node)) {
            path += '\\';
            open.push_back(Open{node, path.size()});
        }
    }
    return out;
}
