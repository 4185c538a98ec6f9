#include "SettingsFile.h"

#include "platform/IniSpelling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <algorithm>
#include <utility>

using IniSpelling::Line;

namespace {

// A key as QSettings looks it up: its parts joined by single slashes, without empty parts.
QString normalizedKey(const QString& key) {
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// Whether a value's spelling, put back on a line of its own, reads as the same one line: then
// it is kept byte for byte (a list, or another program's typed value, stays what it was).
bool standsAlone(const QByteArray& spelled) {
    const QByteArray line = "k=" + spelled + '\n';
    qsizetype position = 0;
    Line read;
    return IniSpelling::nextLine(line, position, read) && read.start == 0 &&
           read.length == line.size() - 1 && read.equals == 1;
}

QByteArray respelled(const QByteArray& spelled) {
    return standsAlone(spelled) ? spelled
                                : IniSpelling::escapedValue(IniSpelling::textOfValue(spelled));
}

// Whether the data has a section header line that starts at the given place.
bool headerStartsAt(QByteArrayView data, qsizetype at) {
    qsizetype position = 0;
    Line line;
    while (IniSpelling::nextLine(data, position, line)) {
        if (line.start >= at)
            return line.start == at && data.at(at) == '[';
    }
    return false;
}

// No write permission for anyone: the user keeps the file so, and root leaves it so too.
bool isReadOnly(const QString& path) {
    const QFileInfo file(path);
    constexpr QFile::Permissions anyWrite =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return file.exists() && file.isFile() && (file.permissions() & anyWrite) == 0;
}

}  // namespace

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)) {}

bool SettingsFile::stampChanged() const {
    const QFileInfo file(m_path);
    if (file.exists() != m_existed)
        return true;
    return m_existed && (file.size() != m_size || file.lastModified() != m_modified);
}

void SettingsFile::takeStamp() {
    const QFileInfo file(m_path);
    m_existed = file.exists();
    m_size = m_existed ? file.size() : -1;
    m_modified = m_existed ? file.lastModified() : QDateTime();
}

void SettingsFile::refresh() {
    if (m_size >= 0 && !stampChanged())
        return;
    reload();
}

void SettingsFile::reload() {
    QFile file(m_path);
    takeBytes(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    takeStamp();
    if (m_size < 0)
        m_size = 0;  // read once: a missing file is looked at again only when it appears
}

void SettingsFile::takeBytes(QByteArray bytes) {
    m_bytes = std::move(bytes);
    m_sections.clear();
    QByteArrayView data(m_bytes);
    const qsizetype first = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    qsizetype position = first;
    Line line;
    bool keysBeforeAnyHeader = false;
    while (IniSpelling::nextLine(data, position, line)) {
        const std::optional<QString> name =
            IniSpelling::sectionOfHeader(data.sliced(line.start, line.length));
        if (!name) {
            keysBeforeAnyHeader = keysBeforeAnyHeader || m_sections.isEmpty();
            continue;
        }
        if (m_sections.isEmpty() && keysBeforeAnyHeader)
            m_sections.append({QString(), first, first, line.start});
        if (!m_sections.isEmpty())
            m_sections.back().end = line.start;
        m_sections.append({*name, line.start, position, data.size()});
    }
    if (m_sections.isEmpty() && keysBeforeAnyHeader)
        m_sections.append({QString(), first, first, data.size()});
}

QList<SettingsFile::Place> SettingsFile::placesOf(const QString& full) const {
    QStringList names;
    for (const Span& span : m_sections) {
        if (!span.name.isEmpty() && full.startsWith(span.name + u'/') && !names.contains(span.name))
            names << span.name;
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QList<Place> places;
    for (const QString& name : std::as_const(names))
        places.append({name, full.sliced(name.size() + 1)});
    places.append({QString(), full});
    return places;
}

SettingsFile::Place SettingsFile::placeOf(const QString& full) const {
    const qsizetype slash = full.indexOf(u'/');
    if (slash < 0)
        return {QString(), full};
    const Place first = placesOf(full).constFirst();
    return first.section.isEmpty() ? Place{full.first(slash), full.sliced(slash + 1)} : first;
}

QList<SettingsFile::Span> SettingsFile::spansOf(const QString& section) const {
    QList<Span> spans;
    for (const Span& span : m_sections) {
        if (span.name == section)
            spans.append(span);
    }
    return spans;
}

QList<SettingsFile::Entry> SettingsFile::entriesOf(const QString& section) const {
    QList<Entry> entries;
    for (const Span& span : spansOf(section)) {
        const QByteArrayView body = QByteArrayView(m_bytes).sliced(0, span.end);
        qsizetype position = span.bodyStart;
        Line line;
        while (IniSpelling::nextLine(body, position, line)) {
            if (line.equals < 0)
                continue;
            const QByteArrayView text = body.sliced(line.start, line.length);
            const QString key = IniSpelling::unescapedKey(text.first(line.equals).trimmed());
            Entry entry{key, text.sliced(line.equals + 1).toByteArray()};
            const auto same = std::find_if(entries.begin(), entries.end(),
                                           [&key](const Entry& e) { return e.key == key; });
            if (same != entries.end())
                *same = std::move(entry);
            else
                entries.append(std::move(entry));
        }
    }
    return entries;
}

std::optional<QString> SettingsFile::value(const QString& section, const QString& key) const {
    for (const Place& place : placesOf(normalizedKey(section + u'/' + key))) {
        for (const Entry& entry : entriesOf(place.section)) {
            if (entry.key == place.key)
                return IniSpelling::textOfValue(entry.spelled);
        }
    }
    return std::nullopt;
}

QStringList SettingsFile::keys(const QString& section) const {
    // A group's keys are those one part deeper, wherever they stand: in the section of the
    // group's name, in one named by a first part of it, or outside every section.
    const QString group = normalizedKey(section);
    const QString prefix = group.isEmpty() ? QString() : group + u'/';
    QStringList names;
    for (const Span& span : m_sections) {
        const bool holds =
            span.name.isEmpty() || span.name == group || prefix.startsWith(span.name + u'/');
        if (holds && !names.contains(span.name))
            names << span.name;
    }
    QStringList found;
    for (const QString& name : std::as_const(names)) {
        for (const Entry& entry : entriesOf(name)) {
            const QString full = name.isEmpty() ? entry.key : name + u'/' + entry.key;
            if (full.startsWith(prefix) && !QStringView(full).sliced(prefix.size()).contains(u'/'))
                found << full.sliced(prefix.size());
        }
    }
    found.removeDuplicates();
    std::sort(found.begin(), found.end());
    return found;
}

bool SettingsFile::setValue(const QString& section, const QString& key, const QString& value) {
    // A new user's config folder may not be there yet.
    const QFileInfo file(m_path);
    if (!file.absoluteDir().exists() && !QDir().mkpath(file.absolutePath()))
        return false;
    // Other runs and QSettings itself take the same lock before they write.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.lock())
        return false;
    // Read anew under the lock, whatever the file's size and time say: another program's
    // change of the same size within one tick of the clock is kept too.
    reload();
    if (isReadOnly(m_path))
        return false;
    return writeBytes(withValue(placeOf(normalizedKey(section + u'/' + key)), value));
}

QByteArray SettingsFile::withValue(const Place& place, const QString& value) const {
    QList<Entry> entries = entriesOf(place.section);
    const auto same = std::find_if(entries.begin(), entries.end(),
                                   [&place](const Entry& e) { return e.key == place.key; });
    const QByteArray spelled = IniSpelling::escapedValue(value);
    if (same != entries.end())
        same->spelled = spelled;
    else
        entries.append({place.key, spelled});
    // The section is spelled anew as QSettings would spell it, so that no line of it, however
    // damaged (an open quote), reaches into the next.
    QByteArray body;
    for (const Entry& entry : std::as_const(entries))
        body += IniSpelling::escapedKey(entry.key) + '=' + respelled(entry.spelled) + '\n';

    QByteArray bytes;
    const QList<Span> spans = spansOf(place.section);
    if (spans.isEmpty()) {
        bytes = m_bytes;
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += '\n';
        // A damaged last line whose quote is still open would take the new section into its
        // value: the quote is closed after all it held.
        if (!headerStartsAt(bytes + "\n[x]\n", bytes.size() + 1))
            bytes += "\"\n";
        if (!bytes.isEmpty())
            bytes += '\n';
        return bytes + IniSpelling::headerOf(place.section) + '\n' + body;
    }
    // The first of the section's places takes all its keys; the later ones go. The bytes
    // before each place end where a line starts, outside quotes, as the header was found there.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const Span& span = spans.at(i);
        bytes += QByteArrayView(m_bytes).sliced(kept, span.start - kept);
        if (i == 0) {
            // The header is spelled anew too: what its line held after the name (a damaged
            // quote that runs on) counts for nothing and must not reach into the keys.
            bytes += IniSpelling::headerOf(place.section) + '\n' + body;
            if (span.end < m_bytes.size())
                bytes += '\n';  // a blank line before the next section
        }
        kept = span.end;
    }
    bytes += QByteArrayView(m_bytes).sliced(kept);
    return bytes;
}

bool SettingsFile::writeBytes(const QByteArray& bytes) {
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    takeBytes(bytes);
    takeStamp();
    return true;
}
