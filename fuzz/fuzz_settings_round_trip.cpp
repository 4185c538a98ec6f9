// The settings file against QSettings, both ways: a key and value that the store writes beside
// another program's key read back the same through QSettings, the other key stays as QSettings
// read it, and the store reads back its own value; what QSettings writes the store reads as
// QSettings does; and any file at all, however damaged, reads the same through both.
#include "FuzzInput.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>

namespace {

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// A file name not used before: QSettings keeps what it read of a file by its name, and a
// rewrite of the same size within one tick of the clock looks unchanged to it.
QString freshFile() {
    static int count = 0;
    return scratch().filePath(QStringLiteral("settings-%1.ini").arg(++count));
}

QString fullKey(const QString& section, const QString& key) {
    return (section + u'/' + key).split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// QSettings keeps what it wrote or read of a file by the file's name: it reads the file
// itself only under a name new to it.
QString copyUnderFreshName(const QString& path) {
    const QString copy = freshFile();
    FUZZ_CHECK(QFile::copy(path, copy));
    return copy;
}

// What QSettings reads for a key. A lookup parses only the section it takes for the key's: in a
// file spelled by hand another section can stand in its way (a "[Foldertrek\A]" hides
// "[Foldertrek]"), unless the whole file was parsed before.
enum class Parsed { AsFarAsNeeded, Whole };
std::optional<QString> qsettingsReads(const QString& path, const QString& key,
                                      Parsed parsed = Parsed::AsFarAsNeeded) {
    const QString copy = copyUnderFreshName(path);
    std::optional<QString> read;
    {
        const QSettings settings(copy, QSettings::IniFormat);
        if (parsed == Parsed::Whole)
            (void)settings.allKeys();
        const QVariant value = settings.value(key);
        if (value.isValid() || settings.contains(key))
            read = value.toString();
    }
    QFile::remove(copy);
    return read;
}

QStringList qsettingsKeys(const QString& path, const QString& group) {
    const QString copy = copyUnderFreshName(path);
    QStringList keys;
    {
        QSettings settings(copy, QSettings::IniFormat);
        settings.beginGroup(group);
        keys = settings.childKeys();
    }
    QFile::remove(copy);
    return keys;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

// Whether every surrogate in the text is half of a pair: a lone half is no character, and
// QSettings writes it as U+FFFD or not at all.
bool isWholeText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (text.at(i).isSurrogate()) {
            return false;
        }
    }
    return true;
}

struct Setting {
    QString section;
    QString key;
    QString value;
    [[nodiscard]] QString full() const { return fullKey(section, key); }
};

// The store writes beside a key that QSettings wrote.
void storeWrites(const Setting& ours, const Setting& theirs) {
    const QString path = freshFile();
    {
        QSettings other(path, QSettings::IniFormat);
        other.setValue(theirs.full(), theirs.value);
    }
    const std::optional<QString> theirsBefore = qsettingsReads(path, theirs.full());
    SettingsFile store(path);
    FUZZ_CHECK(store.setValue(ours.section, ours.key, ours.value));
    const std::optional<QString> read = qsettingsReads(path, ours.full());
    FUZZ_CHECK(read == store.value(ours.section, ours.key));
    FUZZ_CHECK(read.has_value());
    if (isWholeText(ours.value))
        FUZZ_CHECK(*read == ours.value);
    if (theirs.full() != ours.full())
        FUZZ_CHECK(qsettingsReads(path, theirs.full()) == theirsBefore);
    SettingsFile again(path);
    again.refresh();
    FUZZ_CHECK(again.value(ours.section, ours.key) == read);
    QFile::remove(path);
}

// QSettings writes two keys; the store reads them as QSettings does.
void qsettingsWrites(const Setting& first, const Setting& second) {
    const QString path = freshFile();
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(first.full(), first.value);
        settings.setValue(second.full(), second.value);
    }
    SettingsFile store(path);
    store.refresh();
    for (const Setting* setting : {&first, &second}) {
        const std::optional<QString> read = qsettingsReads(path, setting->full());
        FUZZ_CHECK(store.value(setting->section, setting->key) == read);
        FUZZ_CHECK(store.keys(setting->section) == qsettingsKeys(path, setting->section));
    }
    QFile::remove(path);
}

// Any bytes as a settings file read the same through both. The store reads a file as
// QSettings does when it has parsed all of it; a single lookup parses only the section it
// takes for the key's, which in a file spelled by hand may be another one.
void bothRead(const QByteArray& bytes, const Setting& probe) {
    const QString path = freshFile();
    writeFile(path, bytes);
    SettingsFile store(path);
    store.refresh();
    for (const QString& key : {QStringLiteral("Last"), QStringLiteral("ShowFileBox")}) {
        FUZZ_CHECK(store.value(QStringLiteral("Foldertrek"), key) ==
                   qsettingsReads(path, QStringLiteral("Foldertrek/") + key, Parsed::Whole));
    }
    FUZZ_CHECK(store.value(probe.section, probe.key) ==
               qsettingsReads(path, probe.full(), Parsed::Whole));
    FUZZ_CHECK(store.keys(probe.section) == qsettingsKeys(path, probe.section));
    // And a write after it reads back through QSettings.
    FUZZ_CHECK(store.setValue(QStringLiteral("Foldertrek"), QStringLiteral("Last"), probe.value));
    const std::optional<QString> read =
        qsettingsReads(path, QStringLiteral("Foldertrek/Last"), Parsed::Whole);
    FUZZ_CHECK(read.has_value() && read == store.value("Foldertrek", "Last"));
    if (isWholeText(probe.value))
        FUZZ_CHECK(*read == probe.value);
    QFile::remove(path);
}

QString textOfPiece(const QByteArray& piece) {
    return textOf(reinterpret_cast<const std::uint8_t*>(piece.constData()),
                  std::size_t(piece.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QList<QByteArray> pieces = piecesOf(data + 1, size - 1, 7);
    const auto piece = [&pieces](qsizetype i) {
        return i < pieces.size() ? textOfPiece(pieces.at(i)) : QString();
    };
    const Setting first{piece(0), piece(1), piece(2)};
    const Setting second{piece(3), piece(4), piece(5)};
    switch (data[0] % 3) {
        case 0:
            // QSettings cannot hold a key without a name.
            if (!first.full().isEmpty() && !second.full().isEmpty())
                storeWrites(first, second);
            break;
        case 1:
            if (!first.full().isEmpty() && !second.full().isEmpty())
                qsettingsWrites(first, second);
            break;
        default:
            if (!first.full().isEmpty())
                bothRead(pieces.value(6), first);
    }
    return 0;
}
