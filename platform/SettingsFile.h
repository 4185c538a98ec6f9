#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One INI settings file, shared with other programs, in the format QSettings reads and writes.
// The file's bytes are kept in memory and only the sections asked for are parsed, each time
// from their own few lines: a file of other programs' keys, however long, costs nothing to
// read a key. A write replaces the one section it changes and leaves every other byte of the
// file as it was on disk, through a new file that takes the old one's place in one rename.
//
// Keys are addressed as QSettings addresses them: a section (a group) and a key, which make
// the key "section/key"; its first part names the file's section ("[section]"), the rest is
// the key in it, and keys outside every section are those of "[General]" (section "").
class SettingsFile {
public:
    explicit SettingsFile(QString path);

    [[nodiscard]] const QString& path() const { return m_path; }

    // Reads the file again when its size or time changed since this object read or wrote it
    // (another program wrote it). A file that is missing or cannot be read counts as empty.
    void refresh();

    // The text of a key, as QSettings would read it as text; nothing when the key is absent.
    [[nodiscard]] std::optional<QString> value(const QString& section, const QString& key) const;
    // The keys of a section in QSettings' order (sorted).
    [[nodiscard]] QStringList keys(const QString& section) const;

    // Sets a key and writes the file; false (the file unchanged) when it could not be written
    // or is read-only (no write permission for anyone: it is left so, also for root).
    bool setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Entry {
        QString key;         // in its section
        QByteArray spelled;  // the value as the file spells it
    };
    // Where a section stands: from its header line to the next header. The keys before the
    // first header are a section of their own, without header, named "" as "[General]" is.
    struct Span {
        QString name;
        qsizetype start = 0;
        qsizetype bodyStart = 0;
        qsizetype end = 0;
    };
    // Where a key is read from and written to: the file's section and the key in it.
    struct Place {
        QString section;
        QString key;
    };

    // Where a key (its whole name, "section/key") may stand, where it is read first: in the
    // sections whose names begin it, the longest first, and last outside every section. So
    // QSettings reads a file when it has parsed all of it.
    [[nodiscard]] QList<Place> placesOf(const QString& full) const;
    // Where a key is written: where it is read first, in a section of its first part else.
    [[nodiscard]] Place placeOf(const QString& full) const;
    [[nodiscard]] QList<Span> spansOf(const QString& section) const;
    [[nodiscard]] QList<Entry> entriesOf(const QString& section) const;
    [[nodiscard]] QByteArray withValue(const Place& place, const QString& value) const;
    [[nodiscard]] bool stampChanged() const;
    void takeStamp();
    void reload();
    void takeBytes(QByteArray bytes);
    bool writeBytes(const QByteArray& bytes);

    QString m_path;
    QByteArray m_bytes;
    QList<Span> m_sections;  // every section of m_bytes, in the file's order
    // What the file on disk was when it was last read or written.
    bool m_existed = false;
    qint64 m_size = -1;
    QDateTime m_modified;
};
