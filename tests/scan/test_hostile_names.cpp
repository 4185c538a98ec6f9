// Names a Windows name cannot hold, on the host: a colon ("12:30 backup", "a:b", "c:evil.txt", a
// file named "C:"), line breaks and bytes that are not valid UTF-8. Each is scanned, listed on one
// report line, typed back into the path box and scanned again, sized in the file info box and
// opened as itself.
#include "info/IconExtracter.h"
#include "info/frmFile.h"
#include "platform/HostNames.h"
#include "platform/desktop/DocumentOpener.h"
#include "platform/desktop/ProgramStarter.h"
#include "scan/ReportView.h"
#include "support/FixtureTree.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/OpenerRecorder.h"
#include "support/WindowTest.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

QString shown(const QByteArray& hostName) {
    return HostNames::toDisplay(hostName);
}

// The fixture: the hostile names beside a harmless "evil.txt" that a misread "c:evil.txt"
// would reach instead.
struct HostileTree {
    FixtureTree f;
    HostileTree() {
        f.folder("t");
        f.rawFolder("t", "12:30 backup");
        f.rawFile("t/12:30 backup", "inside.txt");
        f.rawFolder("t", "line\nbreak");
        f.rawFile("t/line\nbreak", "x");
        f.file("t/evil.txt", 5);
        sized("a:b", 1500);
        sized("c:evil.txt", 2000);
        sized("C:", 3);
        sized("cr\rname", 1001);
        sized("tab\tname", 0);
        // A name that is not valid UTF-8, beside the name a decoder's U+FFFD would make of it.
        sized("x\xff", 1500);
        sized("x\xef\xbf\xbd", 4);
    }
    void sized(const QByteArray& name, qint64 size) { f.rawFile("t", name, size); }
    [[nodiscard]] QString path(const QByteArray& name = {}) const {
        return name.isEmpty() ? f.windowsPath("t") : f.windowsPath("t") + u'\\' + shown(name);
    }
};

}  // namespace

class HostileNamesTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() {
        WindowTest::init();
        m_opener.addresses.clear();
    }

    // Every node is exactly one line, and every line names its item.
    void scannedOneLineEach() {
        const HostileTree tree;
        frmMain* window = openFrame();
        QVERIFY(typeAndScan(window, tree.path()));
        QVERIFY(m_boxes.boxes.isEmpty());

        const QStringList nodes = {
            tree.path(),
            tree.path("12:30 backup"),
            tree.path("12:30 backup") + QStringLiteral("\\inside.txt"),
            tree.path("line\nbreak"),
            tree.path("line\nbreak") + QStringLiteral("\\x"),
            // Files in the order of their displayed names: a stand-in sorts after the letters.
            tree.path("a:b"),
            tree.path("cr\rname"),
            tree.path("C:"),
            tree.path("c:evil.txt"),
            tree.path("evil.txt"),
            tree.path("tab\tname"),
            tree.path("x\xff"),
            tree.path("x\xef\xbf\xbd"),
        };
        const QString report = QString::fromUtf8(window->RichTextBox1->bytes());
        const QStringList lines = report.split(u'\n');
        QCOMPARE(lines.size(), 9 + nodes.size() + 1);  // the last line feed ends the last line
        QCOMPARE(lines.mid(9, nodes.size()), nodes);
        QVERIFY(!report.contains(u'\r'));
        QCOMPARE(window->Label1->text(),
                 QStringLiteral("Number of Lines: %1").arg(9 + nodes.size()));
        QCOMPARE(window->TreeView1->model()->rowCount(window->TreeView1->model()->index(0, 0)), 10);
    }

    // A folder's line copied out of the report and typed back is that folder.
    void typedBackAndScanned_data() {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QString>("inside");
        QTest::newRow("colon") << QByteArray("12:30 backup") << "inside.txt";
        QTest::newRow("line feed") << QByteArray("line\nbreak") << "x";
    }
    void typedBackAndScanned() {
        QFETCH(QByteArray, folder);
        QFETCH(QString, inside);
        const HostileTree tree;
        frmMain* window = openFrame();
        QVERIFY(typeAndScan(window, tree.path()));
        const QStringList lines = QString::fromUtf8(window->RichTextBox1->bytes()).split(u'\n');
        const QString listed = tree.path(folder);
        QVERIFY(lines.contains(listed));

        window->Text1->setText(listed);
        QVERIFY(settled());
        QCOMPARE(pathBoxColour(window), white);
        QVERIFY(window->Command1->isEnabled());
        window->Command1_Click();
        QVERIFY(settled());
        QVERIFY(m_boxes.boxes.isEmpty());
        const QStringList again = QString::fromUtf8(window->RichTextBox1->bytes()).split(u'\n');
        QCOMPARE(again.at(3), QStringLiteral("            ") + listed);
        QCOMPARE(again.mid(9), (QStringList{listed, listed + u'\\' + inside, QString()}));
        QCOMPARE(window->Text1->text(), listed);
    }

    // A click shows the item's own name and size, and "Open" hands over that very item.
    void sizedAndOpenedAsThemselves_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("size");
        QTest::newRow("a:b") << QByteArray("a:b") << "1.5 kb";
        QTest::newRow("c:evil.txt") << QByteArray("c:evil.txt") << "2 kb";
        QTest::newRow("a file named C:") << QByteArray("C:") << "3 bytes";
        QTest::newRow("carriage return") << QByteArray("cr\rname") << "1 kb";
        QTest::newRow("tab") << QByteArray("tab\tname") << "0 bytes";
        QTest::newRow("folder with a colon") << QByteArray("12:30 backup") << "";  // no size
        QTest::newRow("not valid UTF-8") << QByteArray("x\xff") << "1.5 kb";
        QTest::newRow("U+FFFD beside it") << QByteArray("x\xef\xbf\xbd") << "4 bytes";
    }
    void sizedAndOpenedAsThemselves() {
        QFETCH(QByteArray, name);
        QFETCH(QString, size);
        const HostileTree tree;
        frmMain* window = openFrame();
        QVERIFY(typeAndScan(window, tree.path()));
        frmFile* box = frmFile::box();
        clickNode(window, findNode(window->TreeView1->model(), QStringLiteral("evil.txt")));
        QVERIFY(answersArrived());
        QCOMPARE(box->Label1->text(), QStringLiteral("evil.txt\n5 bytes"));

        const QModelIndex node = findNode(window->TreeView1->model(), shown(name));
        QVERIFY(node.isValid());
        clickNode(window, node);
        QVERIFY(answersArrived());
        QCOMPARE(box->Label1->text(), size.isEmpty() ? shown(name) : shown(name) + u'\n' + size);
        QCOMPARE(box->Label2->text(), tree.path(name));
        QVERIFY(!box->IconExtracter1->isBlank());

        QTest::mouseClick(box->Label3, Qt::LeftButton);
        QVERIFY(answersArrived());
        QVERIFY(m_boxes.boxes.isEmpty());
        QCOMPARE(m_opener.addresses.size(), 1);
        // The address spells every byte of the name itself, percent-encoded.
        const QByteArray address = m_opener.addresses.first();
        QVERIFY(address.startsWith("file:///"));
        QCOMPARE(QByteArray::fromPercentEncoding(address.mid(7)),
                 tree.f.hostBytes("t") + '/' + name);
        for (const char byte : address.mid(7)) {
            QVERIFY2(byte > 0x20 && byte < 0x7f && byte != '\\' && byte != ':', address);
        }
    }

    // The desktop's own opener gets the address as its one argument, the name's bytes in it.
    void theDesktopsOpenerGetsTheBytes() {
        const HostileTree tree;
        QTemporaryDir bin;
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write(
            "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.seen.tmp\" && mv \"$0.seen.tmp\" \"$0.seen\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        ProgramStarter::use(nullptr);  // the host's, this once
        const bool opened = DocumentOpener::openHostPath(tree.f.hostBytes("t") + "/x\xff");
        ProgramStarter::use(&m_opener);
        qputenv("PATH", path);
        QVERIFY(opened);
        QFile seen(bin.filePath(QStringLiteral("xdg-open.seen")));
        QTRY_VERIFY(seen.exists());
        QVERIFY(seen.open(QIODevice::ReadOnly));
        QCOMPARE(seen.readAll(), "file://" + tree.f.hostBytes("t") + "/x%FF");
    }

private:
    OpenerRecorder m_opener;  // "Open" is caught here instead of starting an application
};

QTEST_MAIN(HostileNamesTest)
#include "test_hostile_names.moc"
