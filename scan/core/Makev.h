#pragma once

#include <QByteArray>
#include <QString>

// makev: a node's full path as the results report writes it, with every pair of backslashes
// made one, in one pass from left to right over pairs that do not overlap (three in a row
// become two, four become two).
[[nodiscard]] QString makev(const QString& text);
// The same on UTF-8 bytes, appended to out.
void appendMakev(QByteArray& out, const char* bytes, qsizetype length);
