// The windows wear the desktop theme's icon where an installed Foldertrek (or the theme itself)
// provides one, and the picture built into the program everywhere else.
#include "DesktopNames.h"
#include "app/frmMDI.h"
#include "common/widgets/ProgramIcons.h"
#include "support/WindowTest.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A hicolor theme in `root` with a 32 px icon of one colour under `name`, as the install lays
// it out.
void addThemeIcon(const QString& root, const QString& name, const QColor& colour) {
    const QString theme = root + QStringLiteral("/hicolor");
    QDir().mkpath(theme + QStringLiteral("/32x32/apps"));
    QFile index(theme + QStringLiteral("/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
        "[32x32/apps]\nSize=32\nContext=Applications\nType=Fixed\n");
    index.close();
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    QVERIFY(image.save(theme + QStringLiteral("/32x32/apps/") + name + QStringLiteral(".png")));
}

QColor centre(const QIcon& icon) {
    return icon.pixmap(32, 32).toImage().pixelColor(16, 16);
}

}  // namespace

class ProgramIconsTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() {
        WindowTest::init();
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    void cleanup() {
        WindowTest::cleanup();
        QIcon::setThemeSearchPaths(m_searchPaths);
    }
    void initTestCase() { m_searchPaths = QIcon::themeSearchPaths(); }

    void withoutAThemeIconTheBuiltInPictureIsUsed_data() {
        QTest::addColumn<bool>("help");
        QTest::addColumn<QString>("builtIn");
        QTest::newRow("program") << false << ":/app/icons/foldertrek.svg";
        QTest::newRow("help") << true << ":/help/icons/webhelp.svg";
    }
    void withoutAThemeIconTheBuiltInPictureIsUsed() {
        QFETCH(bool, help);
        QFETCH(QString, builtIn);
        QTemporaryDir emptyThemes;
        QIcon::setThemeSearchPaths({emptyThemes.path()});
        const QIcon icon = help ? ProgramIcons::help() : ProgramIcons::program();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.pixmap(32, 32).toImage(), QIcon(builtIn).pixmap(32, 32).toImage());
    }

    void theThemeIconIsUsedWhereTheDesktopHasOne() {
        QTemporaryDir themes;
        addThemeIcon(themes.path(), QString::fromLatin1(DesktopNames::program), Qt::red);
        addThemeIcon(themes.path(), QString::fromLatin1(DesktopNames::help), Qt::blue);
        QIcon::setThemeSearchPaths({themes.path()});
        QCOMPARE(centre(ProgramIcons::program()), QColor(Qt::red));
        QCOMPARE(centre(ProgramIcons::help()), QColor(Qt::blue));
        // The frame takes it too.
        frmMDI* frame = frmMDI::load();
        QCOMPARE(centre(frame->windowIcon()), QColor(Qt::red));
    }

private:
    QStringList m_searchPaths;
};

QTEST_MAIN(ProgramIconsTest)
#include "test_program_icons.moc"
