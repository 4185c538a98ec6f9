// What the drive information dialog reads about drives and the computer: the drive-type text
// and the type numbers behind it, the space texts, and the name functions' buffer rule.
#include "info/core/modDriveType.h"
#include "info/core/modInfo.h"
#include "platform/ComputerInfo.h"
#include "platform/DriveInfo.h"
#include "platform/DriveTable.h"
#include "platform/Failure.h"
#include "support/ComputerNamesStandIn.h"
#include "support/DriveSourceStandIn.h"
#include "support/TestSupport.h"

#include <unistd.h>
#include <QLocale>
#include <QStorageInfo>
#include <QtTest>

namespace {

// The first letter after C: that names no drive of the table.
QChar letterWithoutADrive() {
    QChar missing;
    for (char16_t c = u'Z'; c > u'C'; --c)
        if (DriveTable::current().find(QChar(c)) == nullptr)
            missing = QChar(c);
    return missing;
}

}  // namespace

class DriveInfoTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() {
        m_drives.typeFor = nullptr;
        m_drives.spaceFor = nullptr;
        m_names.computer = nullptr;
        m_names.user = nullptr;
    }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void driveTypeText_data() {
        QTest::addColumn<unsigned>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("0 unknown") << 0u << "Unable to detect\n0";
        QTest::newRow("1 no root") << 1u << "Hard Drive";
        QTest::newRow("2 removable") << 2u << "Removable Drive";
        QTest::newRow("3 fixed") << 3u << "Fixed Drive";
        QTest::newRow("4 remote") << 4u << "Remote Drive";
        QTest::newRow("5 cd-rom") << 5u << "CD-ROM";
        QTest::newRow("6 ram disk") << 6u << "Ram Disk";
        QTest::newRow("7 beyond the table") << 7u << "Unable to detect\n7";
        QTest::newRow("large") << 4294967295u << "Unable to detect\n4294967295";
    }
    void driveTypeText() {
        QFETCH(unsigned, type);
        QFETCH(QString, text);
        QString asked;
        m_drives.typeFor = [&](const QString& root) {
            asked = root;
            return type;
        };
        QCOMPARE(modDriveType::DriveTypeText(QStringLiteral("c: [x]")), text);
        QCOMPARE(asked, QStringLiteral("c: [x]"));  // the text goes to the system unchanged
    }

    void aFailureWhileAskingGivesTheShortErrorText() {
        m_drives.typeFor = [](const QString&) -> unsigned {
            throw Failure(57, QStringLiteral("Device I/O error"), QStringLiteral("kernel32"));
        };
        QCOMPARE(modDriveType::DriveTypeText(QStringLiteral("c:")),
                 QStringLiteral("An unexpected error has occured\nNumber: 57\nSource: kernel32\n"
                                "Description: Device I/O error"));
    }

    void onlyAnExactRootIsARoot_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isRoot");
        QTest::newRow("c:") << "c:" << true;
        QTest::newRow("C:\\") << "C:\\" << true;
        QTest::newRow("c:/") << "c:/" << true;
        QTest::newRow("with the mount point beside") << "c: [/]" << false;
        QTest::newRow("a folder") << "c:\\tmp" << false;
        QTest::newRow("doubled backslash") << "c:\\\\" << false;
        QTest::newRow("letter only") << "c" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a letter") << "1:" << false;
    }
    void onlyAnExactRootIsARoot() {
        QFETCH(QString, text);
        QFETCH(bool, isRoot);
        const unsigned cType = DriveInfo::typeOf(*DriveTable::current().find(u'C'));
        QCOMPARE(DriveInfo::driveType(text), isRoot ? cType : DriveInfo::Type::NoRootDir);
        if (!isRoot)
            QCOMPARE(modDriveType::DriveTypeText(text), QStringLiteral("Hard Drive"));
    }

    void aLetterWithoutADriveIsNoRoot() {
        const QChar missing = letterWithoutADrive();
        QVERIFY(!missing.isNull());
        QCOMPARE(DriveInfo::driveType(QString(missing) + u':'), DriveInfo::Type::NoRootDir);
    }

    void typeOfADrive_data() {
        QTest::addColumn<QString>("fsType");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<unsigned>("type");
        QTest::newRow("ext4") << "ext4" << false << DriveInfo::Type::Fixed;
        QTest::newRow("removable vfat") << "vfat" << true << DriveInfo::Type::Removable;
        QTest::newRow("tmpfs") << "tmpfs" << false << DriveInfo::Type::RamDisk;
        QTest::newRow("ramfs") << "ramfs" << false << DriveInfo::Type::RamDisk;
        QTest::newRow("nfs4") << "nfs4" << false << DriveInfo::Type::Remote;
        QTest::newRow("cifs") << "cifs" << false << DriveInfo::Type::Remote;
        QTest::newRow("sshfs through fuse") << "fuse.sshfs" << false << DriveInfo::Type::Remote;
        QTest::newRow("a local fuse driver") << "fuse.ntfs-3g" << false << DriveInfo::Type::Fixed;
        QTest::newRow("optical") << "iso9660" << true << DriveInfo::Type::CdRom;
        QTest::newRow("udf") << "udf" << false << DriveInfo::Type::CdRom;
        QTest::newRow("unknown type") << "" << false << DriveInfo::Type::Fixed;
    }
    void typeOfADrive() {
        QFETCH(QString, fsType);
        QFETCH(bool, removable);
        QFETCH(unsigned, type);
        DriveTable::Drive drive;
        drive.letter = u'E';
        drive.fsType = fsType;
        drive.removable = removable;
        QCOMPARE(DriveInfo::typeOf(drive), type);
    }

    void spaceOfAMissingDriveAndOfAFakeOne() {
        const QChar missing = letterWithoutADrive();
        try {
            (void)DriveInfo::space(missing);
            QFAIL("a letter without a drive has no space");
        } catch (const Failure& failure) {
            QCOMPARE(failure.number(), 68);
        }
        m_drives.spaceFor = [](const DriveTable::Drive& drive) {
            return DriveInfo::Space{drive.letter == u'C' ? 25 : 0, 30, 100};
        };
        QCOMPARE(DriveInfo::space(u'c').available, 25);
        QCOMPARE(DriveInfo::space(u'c').used(), 70);
        m_drives.spaceFor = nullptr;
        DriveInfo::Space host;
        try {
            host = DriveInfo::space(u'C');
        } catch (const Failure&) {
            QSKIP("the host's root reports no space here (no mount at \"/\", as in a chroot)");
        }
        QVERIFY(host.total > 0);
        QVERIFY(host.available >= 0 && host.available <= host.free && host.free <= host.total);
        // The same file system as Qt reads it (f_bavail and f_bfree), give or take what other
        // programs wrote in between.
        // Qt finds the file system through the mount table, which in a chroot may have no entry
        // for "/"; then there is nothing to compare with.
        const QStorageInfo root(QStringLiteral("/"));
        if (root.isValid() && root.rootPath() == QStringLiteral("/")) {
            constexpr qint64 slack = 256LL * 1024 * 1024;
            QVERIFY(qAbs(host.available - root.bytesAvailable()) < slack);
            QVERIFY(qAbs(host.free - root.bytesFree()) < slack);
            QCOMPARE(host.total, root.bytesTotal());
        } else {
            qInfo("Not compared with Qt's figures: the mount table has no entry for \"/\" here.");
        }
        try {
            (void)DriveInfo::spaceOfHostFolder("/no such folder/at all");
            QFAIL("a folder that is not there has no space");
        } catch (const Failure& failure) {
            QCOMPARE(failure.number(), 71);
        }
    }

    void spaceText_data() {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0.00bytes";
        QTest::newRow("999") << 999.0 << "999.00bytes";
        QTest::newRow("1000 is a kb already") << 1000.0 << "1.00kb";
        QTest::newRow("a byte less than a million") << 999999.0 << "1,000.00kb";
        QTest::newRow("a million") << 1000000.0 << "1.00mg";
        QTest::newRow("2 GiB") << 2147483648.0 << "2,147.48mg";
        QTest::newRow("5 TB, no larger unit") << 5e12 << "5,000,000.00mg";
        QTest::newRow("a negative used space") << -1500.0 << "-1,500.00bytes";
    }
    void spaceText() {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        QCOMPARE(modInfo::SpaceText(bytes), text);
    }

    void spaceTextInTheUsersFormat() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(modInfo::SpaceText(999999.0), QStringLiteral("1.000,00kb"));
    }

    // The figures the dialog shows of a drive's space, worked out without the dialog.
    void driveSpaceFigures_data() {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<bool>("reports");  // false: the drive cannot report its space
        QTest::addColumn<qint64>("available");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QStringList>("texts");  // free, used, total
        QTest::addColumn<float>("freeShare");
        QTest::addColumn<float>("usedShare");
        QTest::addColumn<QStringList>("toolTips");  // free bar, used bar
        const QString none = modInfo::notAvailableText();
        QTest::newRow("a quarter free")
            << QChar(u'C') << true << qint64(25000000000) << qint64(25000000000)
            << qint64(100000000000) << QStringList{"25,000.00mg", "75,000.00mg", "100,000.00mg"}
            << 25.0f << 75.0f << QStringList{"25.00%", "75.00%"};
        // 5 % of the blocks kept back for the system: free to the file system, not to the
        // user. Used is what df calls used, and neither bar counts the reserve.
        QTest::newRow("a reserve for the system")
            << QChar(u'C') << true << qint64(20000000000) << qint64(25000000000)
            << qint64(100000000000) << QStringList{"20,000.00mg", "75,000.00mg", "100,000.00mg"}
            << 20.0f << 75.0f << QStringList{"20.00%", "75.00%"};
        // What df showed on a 196 GB drive: 28.9 GB used, 157 GB available.
        QTest::newRow("as df shows a drive")
            << QChar(u'C') << true << qint64(157682315264) << qint64(167738429440)
            << qint64(196649562112) << QStringList{"157,682.32mg", "28,911.13mg", "196,649.56mg"}
            << float(100.0 * 157682315264.0 / 196649562112.0)
            << float(100.0 * 28911132672.0 / 196649562112.0) << QStringList{"80.18%", "14.70%"};
        QTest::newRow("a third free, in kilobytes")
            << QChar(u'c') << true << qint64(1000) << qint64(1000) << qint64(3000)
            << QStringList{"1.00kb", "2.00kb", "3.00kb"} << float(100.0 / 3.0)
            << 100.0f - float(100.0 / 3.0) << QStringList{"33.33%", "66.67%"};
        QTest::newRow("a total of 0") << QChar(u'C') << true << qint64(0) << qint64(0) << qint64(0)
                                      << QStringList{"0.00bytes", "0.00bytes", "0.00bytes"} << 0.0f
                                      << 0.0f << QStringList{none, none};
        QTest::newRow("no medium")
            << QChar(u'C') << false << qint64(0) << qint64(0) << qint64(0)
            << QStringList{none, none, none} << 0.0f << 0.0f << QStringList{none, none};
        const QChar missing = letterWithoutADrive();
        QTest::newRow("a letter without a drive")
            << missing << true << qint64(25) << qint64(25) << qint64(100)
            << QStringList{none, none, none} << 0.0f << 0.0f << QStringList{none, none};
    }
    void driveSpaceFigures() {
        QFETCH(QChar, letter);
        QFETCH(bool, reports);
        QFETCH(qint64, available);
        QFETCH(qint64, free);
        QFETCH(qint64, total);
        QFETCH(QStringList, texts);
        QFETCH(float, freeShare);
        QFETCH(float, usedShare);
        QFETCH(QStringList, toolTips);
        QVERIFY(!letter.isNull());
        m_drives.spaceFor = [=](const DriveTable::Drive&) -> DriveInfo::Space {
            if (!reports)
                throw Failure::fromNumber(ErrorNumber::DiskNotReady);
            return {available, free, total};
        };
        const modInfo::DriveSpace space = modInfo::ShowDriveSpace(letter);
        QCOMPARE((QStringList{space.freeText, space.usedText, space.totalText}), texts);
        QCOMPARE(space.freeShare, freeShare);
        QCOMPARE(space.usedShare, usedShare);
        QCOMPARE((QStringList{space.freeToolTip, space.usedToolTip}), toolTips);
    }

    void names_data() {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("result");
        const QString fill(255, QChar(0xFF));
        QTest::newRow("a name") << true << QByteArray("workstation") << "workstation";
        QTest::newRow("UTF-8") << true << QByteArray("J\xc3\xbcrgen")
                               << QString::fromUtf8("J\xc3\xbcrgen");
        QTest::newRow("the call fails") << false << QByteArray() << fill;
        QTest::newRow("254 characters fit") << true << QByteArray(254, 'n') << QString(254, u'n');
        QTest::newRow("255 do not fit with the NUL") << true << QByteArray(255, 'n') << fill;
        QTest::newRow("an empty name") << true << QByteArray() << "";
    }
    void names() {
        QFETCH(bool, read);
        QFETCH(QByteArray, name);
        QFETCH(QString, result);
        const ComputerNamesStandIn::Name source = [&]() -> std::optional<QByteArray> {
            if (!read)
                return std::nullopt;
            return name;
        };
        m_names.computer = source;
        m_names.user = source;
        QCOMPARE(modInfo::LocalComputerName(), result);
        QCOMPARE(modInfo::CurrentUserName(), result);
    }

    void theHostsNames() {
        char host[256] = {};
        QCOMPARE(::gethostname(host, sizeof host - 1), 0);
        QCOMPARE(modInfo::LocalComputerName(), QString::fromLocal8Bit(host));
        const QString user = modInfo::CurrentUserName();
        QVERIFY(!user.isEmpty());
        QVERIFY(user.size() < 255);
        if (runningAsRoot())
            QCOMPARE(user, QStringLiteral("root"));
    }

private:
    SettingsSandbox m_sandbox;
    DriveSourceStandIn m_drives;
    ComputerNamesStandIn m_names;
};

QTEST_GUILESS_MAIN(DriveInfoTest)
#include "test_drive_info.moc"
