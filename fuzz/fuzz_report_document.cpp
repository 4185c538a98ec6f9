// The results box's document: over a report composed from a small tree (its names drawn from the
// input), a run of edits, undos, redos and snapshots that the input chooses, each answer
// compared with a plain string's (tests/support/DocumentOracle.h).
#include "FuzzInput.h"
#include "scan/core/FolderTree.h"
#include "scan/core/ReportText.h"
#include "scan/core/ResultsReport.h"
#include "scan/core/ThreadPolicy.h"
#include "support/DocumentOracle.h"

#include <memory>

namespace {

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool exhausted() const { return at >= size; }
};

std::uint32_t draw(void* source) {
    auto& bytes = *static_cast<Bytes*>(source);
    std::uint32_t value = 0;
    for (int i = 0; i < 2; ++i)
        value = (value << 8) | (bytes.exhausted() ? 0 : bytes.data[bytes.at++]);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first byte says how many nodes the tree has; each takes a name of up to 7 bytes of the
    // input (any bytes: the names' stand-ins are part of what is checked) and a kind.
    auto tree = std::make_shared<FolderTree>();
    std::vector<FolderTree::Node> folders{tree->addRoot(QStringLiteral("C:\\t"))};
    Bytes bytes{data, size, 1};
    for (int node = 0; node < data[0] % 96 && !bytes.exhausted(); ++node) {
        const std::uint8_t shape = data[bytes.at++];
        const std::size_t length = std::min<std::size_t>(1 + shape % 7, size - bytes.at);
        QByteArray name(reinterpret_cast<const char*>(data + bytes.at), qsizetype(length));
        bytes.at += length;
        name.replace('/', '_');
        if (name.isEmpty() || name == "." || name == "..")
            name = "n";
        if (folders.size() > 1 && (shape & 0x30) == 0x30)
            folders.pop_back();
        const bool folder = (shape & 0x80) != 0;
        const FolderTree::Node added =
            tree->addChild(folders.back(), name.constData(), std::size_t(name.size()),
                           folder ? FolderTree::State::Read : FolderTree::State::File);
        if (folder)
            folders.push_back(added);
    }
    const QByteArray report = ResultsReport::compose(*tree, QStringLiteral("C:\\t"), 1, 2);
    ReportDocument document;
    document.assign(std::make_shared<ReportText>(tree, QStringLiteral("C:\\t"), 1, 2,
                                                 ThreadPolicy::standard()));
    FUZZ_CHECK(document.text(0, document.length()) == report);
    DocumentOracle oracle(document, report, draw, &bytes);
    while (!bytes.exhausted()) {
        const std::string difference = oracle.step();
        if (!difference.empty())
            fuzzFailure(difference.c_str());
    }
    return 0;
}
