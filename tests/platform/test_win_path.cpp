#include "platform/CurrentFolder.h"
#include "platform/DriveTable.h"
#include "platform/Failure.h"
#include "platform/WinPath.h"
#include "support/FixtureTree.h"
#include "support/TestSupport.h"

#include <unistd.h>
#include <QtTest>

// Windows path texts resolved against a known state:
//   C: = /                     at its root
//   D: = <fixture>/d           current drive, current folder D:\a\b
//   E: = <fixture>/e           current folder E:\x
//   F: = /srv/foldertrek-f     at its root (never touched on the host)
//   G: = /srv/foldertrek-f/inner
// and no other drive; the home folder ($HOME) is <fixture>/e/x.
class WinPathTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void resolves_data();
    void resolves();
    void rejects_data();
    void rejects();
    void steps();
    void fromHost_data();
    void fromHost();
    void windowsForms_data();
    void windowsForms();

private:
    // The host spelling of a row: "<d>" and "<e>" stand for the fixture's drive folders.
    [[nodiscard]] QByteArray host(const QString& spelled) const;

    SettingsSandbox m_sandbox;
    FixtureTree m_tree;
    QByteArray m_home;
};

void WinPathTest::initTestCase() {
    QVERIFY(m_tree.isValid());
    m_tree.folder(u"d/a/b"_qs).folder(u"e/x"_qs);
    QVERIFY(::chdir("/") == 0);
    m_home = qgetenv("HOME");
    qputenv("HOME", m_tree.hostBytes(u"e/x"_qs));
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        if (letter != u'C')
            m_sandbox.setRaw(u"Drives/"_qs + QChar(letter), QString());
    }
    m_sandbox.setRaw(u"Drives/D"_qs, m_tree.hostPath(u"d"_qs));
    m_sandbox.setRaw(u"Drives/E"_qs, m_tree.hostPath(u"e"_qs));
    m_sandbox.setRaw(u"Drives/F"_qs, u"/srv/foldertrek-f"_qs);
    m_sandbox.setRaw(u"Drives/G"_qs, u"/srv/foldertrek-f/inner"_qs);
    DriveTable::reload();
    CurrentFolder::reset();
    CurrentFolder::change(u"E:\\x"_qs);
    CurrentFolder::change(u"D:\\a\\b"_qs);
    QCOMPARE(DriveTable::current().drives().size(), 5);
    QCOMPARE(CurrentFolder::drive(), QChar(u'D'));
    QCOMPARE(CurrentFolder::folderOf(u'C'), u"C:\\"_qs);
}

void WinPathTest::cleanupTestCase() {
    qputenv("HOME", m_home);
    m_sandbox.clear();
}

QByteArray WinPathTest::host(const QString& spelled) const {
    QByteArray out = spelled.toUtf8();
    out.replace("<d>", m_tree.hostBytes(u"d"_qs));
    out.replace("<e>", m_tree.hostBytes(u"e"_qs));
    return out;
}

void WinPathTest::resolves_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("hostPath");

    const QString f = u"/srv/foldertrek-f"_qs;
    QTest::newRow("absolute") << u"F:\\one\\two"_qs << u"F:\\one\\two"_qs << f + u"/one/two"_qs;
    QTest::newRow("absolute on C") << u"C:\\usr\\lib"_qs << u"C:\\usr\\lib"_qs << u"/usr/lib"_qs;
    QTest::newRow("lower-case drive letter") << u"f:\\One"_qs << u"F:\\One"_qs << f + u"/One"_qs;
    QTest::newRow("names keep their case")
        << u"F:\\MiXeD\\case"_qs << u"F:\\MiXeD\\case"_qs << f + u"/MiXeD/case"_qs;
    QTest::newRow("drive root") << u"F:\\"_qs << u"F:\\"_qs << f;
    QTest::newRow("host root") << u"c:\\"_qs << u"C:\\"_qs << u"/"_qs;
    QTest::newRow("drive alone at its root") << u"F:"_qs << u"F:\\"_qs << f;
    QTest::newRow("drive alone with a current folder") << u"E:"_qs << u"E:\\x"_qs << u"<e>/x"_qs;
    QTest::newRow("drive-relative") << u"E:y"_qs << u"E:\\x\\y"_qs << u"<e>/x/y"_qs;
    QTest::newRow("drive-relative, lower case")
        << u"e:y\\z"_qs << u"E:\\x\\y\\z"_qs << u"<e>/x/y/z"_qs;
    QTest::newRow("drive-relative at root") << u"F:one"_qs << u"F:\\one"_qs << f + u"/one"_qs;
    QTest::newRow("drive-relative of the current drive")
        << u"D:c"_qs << u"D:\\a\\b\\c"_qs << u"<d>/a/b/c"_qs;
    QTest::newRow("drive-relative up") << u"E:.."_qs << u"E:\\"_qs << u"<e>"_qs;
    QTest::newRow("root-relative") << u"\\top"_qs << u"D:\\top"_qs << u"<d>/top"_qs;
    QTest::newRow("root alone") << u"\\"_qs << u"D:\\"_qs << u"<d>"_qs;
    // A text that begins with "/" or "~" is a host path, on the drive that holds it.
    QTest::newRow("host root") << u"/"_qs << u"C:\\"_qs << u"/"_qs;
    QTest::newRow("host path on C") << u"/usr/lib"_qs << u"C:\\usr\\lib"_qs << u"/usr/lib"_qs;
    QTest::newRow("host path on another drive")
        << u"/srv//foldertrek-f/one/../two/"_qs << u"F:\\two"_qs << f + u"/two"_qs;
    QTest::newRow("host path with a backslash in a name")
        << u"/srv/foldertrek-f/a\\b"_qs << u"F:\\a\uF75Cb"_qs << f + u"/a\\b"_qs;
    QTest::newRow("home") << u"~"_qs << u"E:\\x"_qs << u"<e>/x"_qs;
    QTest::newRow("below home") << u"~/y/z"_qs << u"E:\\x\\y\\z"_qs << u"<e>/x/y/z"_qs;
    QTest::newRow("a user's home") << u"~root/z"_qs << u"C:\\root\\z"_qs << u"/root/z"_qs;
    QTest::newRow("no such user: a relative name")
        << u"~no-such-user-here"_qs << u"D:\\a\\b\\~no-such-user-here"_qs
        << u"<d>/a/b/~no-such-user-here"_qs;
    QTest::newRow("relative") << u"c1"_qs << u"D:\\a\\b\\c1"_qs << u"<d>/a/b/c1"_qs;
    QTest::newRow("relative, two names")
        << u"c1\\c2"_qs << u"D:\\a\\b\\c1\\c2"_qs << u"<d>/a/b/c1/c2"_qs;
    QTest::newRow("dot") << u"."_qs << u"D:\\a\\b"_qs << u"<d>/a/b"_qs;
    QTest::newRow("dot-dot") << u".."_qs << u"D:\\a"_qs << u"<d>/a"_qs;
    QTest::newRow("dot-dot above the root") << u"..\\..\\..\\.."_qs << u"D:\\"_qs << u"<d>"_qs;
    QTest::newRow("dot-dot above C's root") << u"C:\\..\\..\\etc"_qs << u"C:\\etc"_qs << u"/etc"_qs;
    QTest::newRow("dot-dot inside") << u"C:\\a\\..\\b"_qs << u"C:\\b"_qs << u"/b"_qs;
    QTest::newRow("doubled backslashes")
        << u"F:\\\\one\\\\\\two"_qs << u"F:\\one\\two"_qs << f + u"/one/two"_qs;
    QTest::newRow("forward slashes")
        << u"F:/one/two"_qs << u"F:\\one\\two"_qs << f + u"/one/two"_qs;
    QTest::newRow("mixed separators and dots")
        << u"F:\\one/./two\\..\\three"_qs << u"F:\\one\\three"_qs << f + u"/one/three"_qs;
    QTest::newRow("trailing separators")
        << u"F:\\one\\two\\\\"_qs << u"F:\\one\\two"_qs << f + u"/one/two"_qs;
    QTest::newRow("relative with doubled separator")
        << u"x//y"_qs << u"D:\\a\\b\\x\\y"_qs << u"<d>/a/b/x/y"_qs;
    QTest::newRow("three dots and blanks are names")
        << u"F:\\a b\\...\\c."_qs << u"F:\\a b\\...\\c."_qs << f + u"/a b/.../c."_qs;
    QTest::newRow("byte stand-in") << u"F:\\caf\uF7E9"_qs << u"F:\\caf\uF7E9"_qs
                                   << f + u"/caf\uF7E9"_qs;  // bytes checked in resolves()
    QTest::newRow("backslash stand-in")
        << u"F:\\a\uF75Cb"_qs << u"F:\\a\uF75Cb"_qs << f + u"/a\\b"_qs;
    QTest::newRow("unicode name") << u"F:\\\u00e9t\u00e9"_qs << u"F:\\\u00e9t\u00e9"_qs
                                  << f + u"/\u00e9t\u00e9"_qs;
    QTest::newRow("longest name") << u"F:\\"_qs + QString(255, u'n')
                                  << u"F:\\"_qs + QString(255, u'n')
                                  << f + u'/' + QString(255, u'n');
    QTest::newRow("nested drive is its own drive")
        << u"G:\\z"_qs << u"G:\\z"_qs << f + u"/inner/z"_qs;
}

void WinPathTest::resolves() {
    QFETCH(QString, text);
    QFETCH(QString, windowsPath);
    QFETCH(QString, hostPath);

    const ResolvedPath path = WinPath::resolve(text);
    QCOMPARE(path.windowsPath(), windowsPath);
    QByteArray expectedHost = host(hostPath);
    if (hostPath.contains(QChar(0xF7E9)))
        expectedHost.replace("\xef\x9f\xa9", "\xe9");
    QCOMPARE(path.hostPath(), expectedHost);
    QCOMPARE(path.drive, windowsPath.at(0));
    // The canonical spelling resolves to itself.
    QCOMPARE(WinPath::resolve(windowsPath).windowsPath(), windowsPath);
}

void WinPathTest::rejects_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("empty") << QString() << 76;
    QTest::newRow("unknown drive") << u"Y:\\x"_qs << 75;
    QTest::newRow("unknown drive, lower case") << u"y:"_qs << 75;
    QTest::newRow("unknown drive, relative") << u"Y:x"_qs << 75;
    QTest::newRow("colon first") << u":x"_qs << 76;
    QTest::newRow("colon later") << u"a:b:c"_qs << 76;
    QTest::newRow("colon inside a name") << u"D:\\a:b"_qs << 76;
    QTest::newRow("colon in a relative name") << u"ab:c"_qs << 76;
    QTest::newRow("digit before colon") << u"1:\\x"_qs << 76;
    QTest::newRow("non-ascii letter before colon") << u"\u00c4:\\x"_qs << 76;
    QTest::newRow("NUL character") << u"D:\\a"_qs + QChar(u'\0') + u"b"_qs << 76;
    QTest::newRow("name too long") << u"F:\\"_qs + QString(256, u'n') << 76;
    // 128 characters, but 256 bytes on the host.
    QTest::newRow("name too long in bytes") << u"F:\\"_qs + QString(128, QChar(0xE9)) << 76;
}

void WinPathTest::rejects() {
    QFETCH(QString, text);
    QFETCH(int, number);
    try {
        const ResolvedPath path = WinPath::resolve(text);
        QFAIL(qPrintable(u"resolved to "_qs + path.windowsPath()));
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), number);
        QCOMPARE(failure.description(), Failure::standardDescription(number));
    }
}

void WinPathTest::steps() {
    const ResolvedPath root = WinPath::resolve(u"F:\\"_qs);
    QVERIFY(root.isRoot());
    QCOMPARE(root.name(), u"F:\\"_qs);
    QCOMPARE(root.parent().windowsPath(), u"F:\\"_qs);

    const ResolvedPath child = root.child(u"one"_qs).child(u"two"_qs);
    QVERIFY(!child.isRoot());
    QCOMPARE(child.windowsPath(), u"F:\\one\\two"_qs);
    QCOMPARE(child.name(), u"two"_qs);
    QCOMPARE(child.parent().windowsPath(), u"F:\\one"_qs);
    QCOMPARE(child.parent().parent().windowsPath(), u"F:\\"_qs);
    QCOMPARE(child.hostPath(), QByteArray("/srv/foldertrek-f/one/two"));
}

void WinPathTest::fromHost_data() {
    QTest::addColumn<QByteArray>("hostPath");
    QTest::addColumn<QString>("windowsPath");

    QTest::newRow("host root") << QByteArray("/") << u"C:\\"_qs;
    QTest::newRow("on C") << QByteArray("/usr/lib") << u"C:\\usr\\lib"_qs;
    QTest::newRow("a drive's root") << QByteArray("/srv/foldertrek-f") << u"F:\\"_qs;
    QTest::newRow("below a drive's root") << QByteArray("/srv/foldertrek-f/one") << u"F:\\one"_qs;
    QTest::newRow("longest root wins") << QByteArray("/srv/foldertrek-f/inner/z") << u"G:\\z"_qs;
    QTest::newRow("neighbour of a root")
        << QByteArray("/srv/foldertrek-fx/y") << u"C:\\srv\\foldertrek-fx\\y"_qs;
    QTest::newRow("doubled slashes, dots, trailing slash")
        << QByteArray("/srv//foldertrek-f/./one/../two/") << u"F:\\two"_qs;
    QTest::newRow("invalid utf-8")
        << QByteArray("/srv/foldertrek-f/caf\xe9") << u"F:\\caf\uF7E9"_qs;
    QTest::newRow("backslash in a name")
        << QByteArray("/srv/foldertrek-f/a\\b") << u"F:\\a\uF75Cb"_qs;
    QTest::newRow("relative host path") << QByteArray("srv/x") << QString();
    QTest::newRow("empty host path") << QByteArray() << QString();
}

void WinPathTest::fromHost() {
    QFETCH(QByteArray, hostPath);
    QFETCH(QString, windowsPath);
    QCOMPARE(WinPath::fromHost(hostPath), windowsPath);
    // And back: the Windows path names the same host item.
    if (!windowsPath.isEmpty() && !hostPath.contains("/.") && !hostPath.contains("//"))
        QCOMPARE(WinPath::resolve(windowsPath).hostPath(), hostPath);
}

// What the path box and the save dialog show of a typed host path.
void WinPathTest::windowsForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("windowsForm");
    QTest::newRow("host path") << u"/usr/share/doc/"_qs << u"C:\\usr\\share\\doc"_qs;
    QTest::newRow("host path with a byte that is not text")
        << u"/srv/foldertrek-f/caf\uF7E9"_qs << u"F:\\caf\uF7E9"_qs;
    QTest::newRow("home") << u"~"_qs << u"E:\\x"_qs;
    QTest::newRow("below home") << u"~/r.txt"_qs << u"E:\\x\\r.txt"_qs;
    QTest::newRow("Windows path") << u"c:/windows"_qs << u"c:/windows"_qs;
    QTest::newRow("root-relative") << u"\\top"_qs << u"\\top"_qs;
    QTest::newRow("relative") << u"a\\b"_qs << u"a\\b"_qs;
    QTest::newRow("no such user") << u"~no-such-user-here/x"_qs << u"~no-such-user-here/x"_qs;
    QTest::newRow("empty") << QString() << QString();
    // A file manager's location: the path percent-decoded byte for byte.
    QTest::newRow("file address") << u"file:///usr/share/doc/apt"_qs
                                  << u"C:\\usr\\share\\doc\\apt"_qs;
    QTest::newRow("file address of localhost")
        << u"FILE://localhost/usr/share"_qs << u"C:\\usr\\share"_qs;
    QTest::newRow("file address, escaped space and UTF-8")
        << u"file:///usr/My%20Caf%C3%A9"_qs << u"C:\\usr\\My Caf\u00e9"_qs;
    QTest::newRow("file address, a byte that is not text")
        << u"file:///srv/foldertrek-f/caf%E9"_qs << u"F:\\caf\uF7E9"_qs;
    QTest::newRow("file address, an escaped slash and backslash")
        << u"file:///usr/a%5Cb"_qs << u"C:\\usr\\a\uF75Cb"_qs;
    QTest::newRow("file address with a line feed after it")
        << u"file:///usr/share\n"_qs << u"C:\\usr\\share"_qs;
    QTest::newRow("file address, query left out")
        << u"file:///usr/share?x=1#top"_qs << u"C:\\usr\\share"_qs;
    QTest::newRow("another computer's file")
        << u"file://elsewhere/usr"_qs << u"file://elsewhere/usr"_qs;
    QTest::newRow("no path") << u"file://"_qs << u"file://"_qs;
    QTest::newRow("a NUL byte") << u"file:///usr%00x"_qs << u"file:///usr%00x"_qs;
}

void WinPathTest::windowsForms() {
    QFETCH(QString, text);
    QFETCH(QString, windowsForm);
    QCOMPARE(WinPath::windowsFormOf(text), windowsForm);
}

QTEST_GUILESS_MAIN(WinPathTest)
#include "test_win_path.moc"
