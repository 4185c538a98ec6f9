#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// How an INI file in QSettings' format spells its lines, names and values, both ways, so that
// what one writes the other reads as the same text: every Unicode text, supplementary planes
// included, and the files QSettings itself wrote.
namespace IniSpelling {

// A logical line of the data: where it starts, how long it is and where its first "=" outside
// quotes stands (from the line's start; -1 for none).
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
};

// The next logical line from `position` on, as QSettings splits the data: blank space before
// a line is skipped; a line ends at a line break outside quotes; a backslash takes the next
// character (a line break too) into the line; ";" begins a comment: a line that begins with
// one is skipped, a later one ends the line. False at the end of the data.
bool nextLine(QByteArrayView data, qsizetype& position, Line& line);

// A key or section name as the file spells it: "%XX" and "%UXXXX" give characters (UTF-16
// units, so a character outside the Basic Multilingual Plane takes two), a backslash stands
// for "/"; everything else is UTF-8.
[[nodiscard]] QString unescapedKey(QByteArrayView spelled);
[[nodiscard]] QByteArray escapedKey(const QString& key);

// The settings section a header line ("[name]") opens, as QSettings names it: "[General]" (in
// any case) holds the keys outside every section and gives "", "[%General]" the section that
// is really called so; nothing for a line that is no header.
[[nodiscard]] std::optional<QString> sectionOfHeader(QByteArrayView line);
// The header line that opens a section, without its line break.
[[nodiscard]] QByteArray headerOf(const QString& section);

// The spelling of a text value, as QSettings writes a QString.
[[nodiscard]] QByteArray escapedValue(const QString& value);
// What a spelled value (everything after the "=") reads as text: QSettings' value().toString().
[[nodiscard]] QString textOfValue(QByteArrayView spelled);

}  // namespace IniSpelling
