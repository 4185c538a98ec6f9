#include "scan/core/FolderTree.h"
#include "scan/core/FolderTreeModel.h"

#include "platform/Failure.h"

#include <QAbstractItemModelTester>
#include <QMap>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <deque>
#include <vector>

namespace {

using State = FolderTree::State;

FolderTree::Node add(FolderTree& tree, FolderTree::Node parent, const QByteArray& name,
                     State state = State::Read) {
    return tree.addChild(parent, name.constData(), std::size_t(name.size()), state);
}

// The nodes whose names are long, with their lengths; the others have short names.
using LongNames = QMap<int, int>;

// The orders in which trees get their nodes.
enum class Shape {
    Walk,         // as the walk adds them: each sub-folder followed by its subtree, then the files
    Breadth,      // a folder's children all at once, folders taken in turn
    Interleaved,  // children given to a few open folders in turn: no two siblings next to each
                  // other
    Random,       // parents mostly among the last nodes added, now and then anywhere
};

// A tree made in the test alongside a FolderTree: each node's children and name in plain form.
class ReferenceTree {
public:
    ReferenceTree(FolderTree& tree, LongNames longNames)
        : m_tree(tree), m_longNames(std::move(longNames)) {
        m_children.emplace_back();
        m_names.emplace_back();
        m_children[0].push_back(m_tree.addRoot(QStringLiteral("C:\\r")));
        m_children.emplace_back();
        m_names.emplace_back();
    }

    void build(Shape shape, int nodes, quint32 seed) {
        QRandomGenerator random(seed);
        switch (shape) {
            case Shape::Walk:
                while (count() < nodes)
                    walk(1, 0, nodes, random);
                break;
            case Shape::Breadth:
                breadth(nodes, random);
                break;
            case Shape::Interleaved:
                interleaved(nodes);
                break;
            case Shape::Random:
                while (count() < nodes) {
                    const FolderTree::Node last = m_tree.count();
                    add(random.bounded(4) == 0
                            ? 1 + random.bounded(last)
                            : last - random.bounded(std::min<FolderTree::Node>(last, 40)),
                        random.bounded(3) == 0 ? State::File : State::Read);
                }
                break;
        }
    }

    // Every node's children, rows, parent and name as the plain lists have them.
    void check() const {
        QCOMPARE(m_tree.count(), FolderTree::Node(m_children.size() - 1));
        for (FolderTree::Node node = 0; node <= m_tree.count(); ++node) {
            const auto& expected = m_children[node];
            QCOMPARE(m_tree.childCount(node), std::uint32_t(expected.size()));
            for (std::uint32_t row = 0; row < expected.size(); ++row) {
                QCOMPARE(m_tree.child(node, row), expected[row]);
                QCOMPARE(m_tree.row(expected[row]), row);
                QCOMPARE(m_tree.parent(expected[row]), node);
            }
            QCOMPARE(m_tree.child(node, std::uint32_t(expected.size())), FolderTree::Node(0));
            QCOMPARE(m_tree.child(node, ~std::uint32_t(0)), FolderTree::Node(0));
            if (node > 1)
                QCOMPARE(m_tree.hostName(node).toByteArray(), m_names[node]);
        }
        QCOMPARE(m_tree.childCount(m_tree.count() + 1), 0u);
        QCOMPARE(m_tree.hostName(1).size(), qsizetype(0));
    }

private:
    [[nodiscard]] int count() const { return int(m_tree.count()); }

    FolderTree::Node add(FolderTree::Node parent, State state) {
        // Names of their own bytes, so that a name read from the wrong place shows.
        const FolderTree::Node next = m_tree.count() + 1;
        const int length = m_longNames.value(int(next), 1 + int(next * 7 % 19));
        QByteArray name(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            name[i] = char('a' + (next + std::uint32_t(i)) % 26);
        const FolderTree::Node node = ::add(m_tree, parent, name, state);
        m_children[parent].push_back(node);
        m_children.emplace_back();
        m_names.push_back(name);
        return node;
    }

    void walk(FolderTree::Node folder, int depth, int nodes, QRandomGenerator& random) {
        const int subFolders = depth < 6 ? int(random.bounded(5)) : 0;
        for (int i = 0; i < subFolders && count() < nodes; ++i)
            walk(add(folder, State::Read), depth + 1, nodes, random);
        const int files = int(random.bounded(8));
        for (int i = 0; i < files && count() < nodes; ++i)
            add(folder, State::File);
    }

    void breadth(int nodes, QRandomGenerator& random) {
        std::deque<FolderTree::Node> folders{1};
        while (count() < nodes && !folders.empty()) {
            const FolderTree::Node folder = folders.front();
            folders.pop_front();
            const int children = int(random.bounded(12));
            for (int i = 0; i < children && count() < nodes; ++i) {
                const bool isFolder = random.bounded(3) == 0;
                const FolderTree::Node node = add(folder, isFolder ? State::Read : State::File);
                if (isFolder)
                    folders.push_back(node);
            }
            if (folders.empty())
                folders.push_back(add(folder, State::Read));
        }
    }

    void interleaved(int nodes) {
        std::vector<FolderTree::Node> open{1};
        for (int i = 0; count() < nodes; ++i) {
            const FolderTree::Node node = add(open[std::size_t(i) % open.size()], State::Read);
            if (i % 5 == 0 && open.size() < 3)
                open.push_back(node);
        }
    }

    FolderTree& m_tree;
    const LongNames m_longNames;
    std::vector<std::vector<FolderTree::Node>> m_children;  // [0] is the top level
    std::vector<QByteArray> m_names;
};

}  // namespace

Q_DECLARE_METATYPE(Shape)

class FolderTreeTest : public QObject {
    Q_OBJECT

private slots:
    // Keys are the items' paths as the file-system object spells them; full paths join texts.
    void keysTextsAndFullPaths_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("childKey");
        QTest::addColumn<QString>("grandchildKey");
        QTest::addColumn<QString>("grandchildFullPath");
        QTest::newRow("folder") << "C:\\data"
                                << "C:\\data\\a"
                                << "C:\\data\\a\\b.txt"
                                << "C:\\data\\a\\b.txt";
        QTest::newRow("drive root") << "D:\\"
                                    << "D:\\a"
                                    << "D:\\a\\b.txt"
                                    << "D:\\\\a\\b.txt";
    }
    void keysTextsAndFullPaths() {
        QFETCH(QString, root);
        QFETCH(QString, childKey);
        QFETCH(QString, grandchildKey);
        QFETCH(QString, grandchildFullPath);
        FolderTree tree;
        const auto r = tree.addRoot(root);
        const auto a = add(tree, r, "a");
        const auto b = add(tree, a, "b.txt", State::File);
        QCOMPARE(r, FolderTree::Node(1));
        QCOMPARE(tree.count(), 3u);
        QCOMPARE(tree.text(r), root);
        QCOMPARE(tree.key(r), root);
        QCOMPARE(tree.fullPath(r), root);
        QCOMPARE(tree.text(b), QStringLiteral("b.txt"));
        QCOMPARE(tree.key(a), childKey);
        QCOMPARE(tree.key(b), grandchildKey);
        QCOMPARE(tree.fullPath(b), grandchildFullPath);
        QCOMPARE(tree.findKey(grandchildKey), b);
        QCOMPARE(tree.findKey(root), r);
        QCOMPARE(tree.findKey(root + QStringLiteral("\\")), FolderTree::Node(0));
        QCOMPARE(tree.parent(b), a);
        QCOMPARE(tree.parent(r), FolderTree::Node(0));
        QVERIFY(tree.isFolder(a));
        QVERIFY(!tree.isFolder(b));
    }

    // An item's host path is its root's host folder with the names' own bytes below it: one
    // slash between names, also below the host root, and no byte decoded on the way.
    void hostPaths_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QByteArray>("rootHost");
        QTest::addColumn<QByteArray>("grandchildHost");
        QTest::newRow("folder") << "C:\\data" << QByteArray("/data") << QByteArray("/data/a/b\xff");
        QTest::newRow("drive root") << "C:\\" << QByteArray("/") << QByteArray("/a/b\xff");
        QTest::newRow("a root that is not a path") << "C:\\a:b" << QByteArray() << QByteArray();
    }
    void hostPaths() {
        QFETCH(QString, root);
        QFETCH(QByteArray, rootHost);
        QFETCH(QByteArray, grandchildHost);
        FolderTree tree;
        const auto r = tree.addRoot(root);
        const auto b = add(tree, add(tree, r, "a"), "b\xff", State::File);
        QCOMPARE(tree.hostPath(r), rootHost);
        QCOMPARE(tree.hostPath(b), grandchildHost);
        QCOMPARE(tree.hostPath(b + 1), QByteArray());
    }

    // Children keep the order in which they were added, also when the nodes of one parent are
    // not next to each other in node order; rows and children agree.
    void childIndex() {
        FolderTree tree;
        const auto r = tree.addRoot(QStringLiteral("C:\\r"));
        const auto a = add(tree, r, "a");
        const auto a1 = add(tree, a, "a1", State::File);
        const auto b = add(tree, r, "b", State::Unreadable);
        const auto a2 = add(tree, a, "a2", State::File);
        const auto f = add(tree, r, "f", State::File);
        QCOMPARE(tree.topLevelCount(), 1u);
        QCOMPARE(tree.topLevel(0), r);
        QCOMPARE(tree.childCount(r), 3u);
        QCOMPARE(tree.child(r, 0), a);
        QCOMPARE(tree.child(r, 1), b);
        QCOMPARE(tree.child(r, 2), f);
        QCOMPARE(tree.child(r, 3), FolderTree::Node(0));
        QCOMPARE(tree.childCount(a), 2u);
        QCOMPARE(tree.child(a, 1), a2);
        QCOMPARE(tree.row(a2), 1u);
        QCOMPARE(tree.row(f), 2u);
        QCOMPARE(tree.row(a1), 0u);
        QCOMPARE(tree.childCount(b), 0u);
        QCOMPARE(tree.state(b), State::Unreadable);

        // Adding after the index was built brings the new node in.
        const auto c = add(tree, b, "late", State::File);
        QCOMPARE(tree.childCount(b), 1u);
        QCOMPARE(tree.child(b, 0), c);
    }

    void clearEmptiesEverything() {
        FolderTree tree;
        const auto r = tree.addRoot(QStringLiteral("C:\\r"));
        add(tree, r, "a");
        QCOMPARE(tree.childCount(r), 1u);
        tree.clear();
        QVERIFY(tree.isEmpty());
        QCOMPARE(tree.topLevelCount(), 0u);
        QCOMPARE(tree.addRoot(QStringLiteral("C:\\s")), FolderTree::Node(1));
        QCOMPARE(tree.text(1), QStringLiteral("C:\\s"));
        QCOMPARE(tree.childCount(1), 0u);
    }

    // No 16-bit limit: nodes past 32767 and 65535 keep their numbers, names and rows.
    void manyNodes() {
        FolderTree tree;
        const auto r = tree.addRoot(QStringLiteral("C:\\many"));
        FolderTree::Node last = 0;
        for (int i = 0; i < 70000; ++i)
            last = add(tree, r, "n" + QByteArray::number(i), State::File);
        QCOMPARE(last, FolderTree::Node(70001));
        QCOMPARE(tree.childCount(r), 70000u);
        QCOMPARE(tree.text(tree.child(r, 65536)), QStringLiteral("n65536"));
        QCOMPARE(tree.row(last), 69999u);
    }

    // Trees of every shape against plain child lists: each node's children, rows and name come
    // back as they were added, also with names of the lengths around 255 and the longest, and
    // across the blocks of 65536 nodes; a tree made again after clear() answers the same.
    void treesAgainstChildLists_data() {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<LongNames>("longNames");
        const int longest = int(FolderTree::maxNameBytes);
        LongNames aroundTheByte;  // in one group of 16, then one in each group
        for (int node = 16; node < 32; ++node)
            aroundTheByte.insert(node, 254 + node % 3);
        for (int node = 40; node < 400; node += 16)
            aroundTheByte.insert(node, 254 + node % 4);
        aroundTheByte.insert(33, longest);
        aroundTheByte.insert(47, longest);
        LongNames acrossABlock;  // long names each side of node 65536 and in its group
        for (int node : {65519, 65520, 65534, 65535, 65536, 65537, 65551, 65552})
            acrossABlock.insert(node, node % 2 == 0 ? 255 : 256);
        acrossABlock.insert(65533, longest);
        acrossABlock.insert(65538, longest);
        LongNames manyLong;  // a long name for one node in seven
        for (int node = 2; node < 200000; node += 7)
            manyLong.insert(node, 1 + node % 255);
        QTest::newRow("walk") << Shape::Walk << 20000 << aroundTheByte;
        QTest::newRow("walk across a block") << Shape::Walk << 70000 << acrossABlock;
        QTest::newRow("breadth first") << Shape::Breadth << 20000 << aroundTheByte;
        QTest::newRow("interleaved parents") << Shape::Interleaved << 5000 << aroundTheByte;
        QTest::newRow("random parents") << Shape::Random << 200000 << manyLong;
        QTest::newRow("root alone") << Shape::Walk << 1 << LongNames();
        QTest::newRow("one child") << Shape::Breadth << 2 << LongNames{{2, longest}};
    }
    void treesAgainstChildLists() {
        QFETCH(Shape, shape);
        QFETCH(int, nodes);
        QFETCH(LongNames, longNames);
        FolderTree tree;
        FolderTree::StoreSize first;
        for (int pass = 0; pass < 2; ++pass) {
            tree.clear();
            ReferenceTree reference(tree, longNames);
            reference.build(shape, nodes, 8);
            reference.check();
            if (QTest::currentTestFailed())
                return;
            const FolderTree::StoreSize size = tree.storeSize();
            QVERIFY(size.nodeBytes < 24ull * (tree.count() + 1) + 64);
            QVERIFY(size.allocatedBytes >= size.nodeBytes + size.nameBytes);
            if (pass == 0)
                first = size;
            else
                QCOMPARE(size.nodeBytes, first.nodeBytes);
        }
    }

    // Names up to a directory entry's limit are kept; a longer one is refused, and nothing of it
    // is added.
    void nameLengthLimit() {
        FolderTree tree;
        const auto r = tree.addRoot(QStringLiteral("C:\r"));
        const QByteArray longest(int(FolderTree::maxNameBytes), 'x');
        const auto node = add(tree, r, longest, State::File);
        QCOMPARE(tree.hostName(node).size(), qsizetype(FolderTree::maxNameBytes));
        try {
            add(tree, r, longest + 'y', State::File);
            QFAIL("a name past the limit was taken");
        } catch (const Failure& failure) {
            QCOMPARE(failure.number(), ErrorNumber::Overflow);
        }
        QCOMPARE(tree.count(), 2u);
        QCOMPARE(tree.childCount(r), 1u);
    }

    // The model under Qt's own consistency checks, and what it shows.
    void modelShowsTheTree() {
        FolderTree tree;
        FolderTreeModel model(&tree);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        model.beginReset();
        const auto r = tree.addRoot(QStringLiteral("C:\\"));
        const auto a = add(tree, r, "a");
        add(tree, a, "x.txt", State::File);
        const auto locked = add(tree, r, "locked", State::Unreadable);
        add(tree, r, "b.txt", State::File);
        model.endReset();

        QCOMPARE(model.rowCount(), 1);
        const QModelIndex root = model.index(0, 0);
        QCOMPARE(root.data().toString(), QStringLiteral("C:\\"));
        QCOMPARE(model.rowCount(root), 3);
        const QModelIndex aIndex = model.index(0, 0, root);
        QCOMPARE(aIndex.data().toString(), QStringLiteral("a"));
        const QModelIndex x = model.index(0, 0, aIndex);
        QCOMPARE(x.data().toString(), QStringLiteral("x.txt"));
        QCOMPARE(x.data(FolderTreeModel::FullPathRole).toString(),
                 QStringLiteral("C:\\\\a\\x.txt"));
        QCOMPARE(x.data(FolderTreeModel::KeyRole).toString(), QStringLiteral("C:\\a\\x.txt"));
        QCOMPARE(model.parent(x), aIndex);
        QCOMPARE(model.parent(aIndex), root);
        QVERIFY(!model.parent(root).isValid());
        QCOMPARE(model.nodeAt(x), FolderTree::Node(3));
        QCOMPARE(model.indexOf(locked), model.index(1, 0, root));
        QCOMPARE(model.index(1, 0, root).data(FolderTreeModel::StateRole).toInt(),
                 int(State::Unreadable));
        QVERIFY(!model.index(1, 0, root).data(Qt::ToolTipRole).toString().isEmpty());
        QVERIFY(model.index(2, 0, root).flags().testFlag(Qt::ItemNeverHasChildren));
        QVERIFY(!model.index(3, 0, root).isValid());
        QVERIFY(!model.index(0, 1, root).isValid());
        // The column's title, which a screen reader reads for the hidden header.
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    }

    // While the window has it reset the model shows nothing, so a repaint during the walk sees
    // no half-built tree; the reset signals bracket the change.
    void resetBracketsTheWalk() {
        FolderTree tree;
        FolderTreeModel model(&tree);
        QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        tree.addRoot(QStringLiteral("C:\\r"));
        model.beginReset();
        model.beginReset();  // a second call inside is harmless
        QCOMPARE(aboutToReset.count(), 1);
        add(tree, 1, "a");
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.index(0, 0).isValid());
        QVERIFY(!model.indexOf(1).isValid());
        model.endReset();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(model.index(0, 0)), 1);

        // An index kept from before a clear shows nothing rather than a stale node.
        const QModelIndex old = model.index(0, 0, model.index(0, 0));
        model.beginReset();
        tree.clear();
        model.endReset();
        QVERIFY(!old.data().isValid());
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(FolderTreeTest)
#include "test_folder_tree.moc"
