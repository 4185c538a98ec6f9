#pragma once

#include "scan/FolderTree.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

// The results report of a scan (WriteResults' text), composed once as UTF-8 bytes: the nine
// header lines, then one line per tree node in node order, the node's full path with doubled
// backslashes made single (makev). Every line ends in a single line feed.
class ResultsReport {
public:
    // Called with (i, count) while the node lines are written, whenever the percentage i / count
    // with two decimals changes (at most 10001 times; the last call shows 100.00%).
    using Progress = std::function<void(std::uint64_t done, std::uint64_t count)>;

    // The report of the tree as it stands. folders and files are written as plain digits.
    [[nodiscard]] static QByteArray compose(const FolderTree& tree, const QString& scanPath,
                                            qint32 folders, qint32 files,
                                            const Progress& progress = {});

    // Replaces every pair of backslashes by one, in one pass from left to right over pairs that
    // do not overlap: three in a row become two, four become two.
    [[nodiscard]] static QString makev(const QString& text);
    // The same on UTF-8 bytes, appended to out.
    static void appendMakev(QByteArray& out, const char* bytes, qsizetype length);

    // The hundredths of a percent that i / count shows with two decimals (as the caption's
    // number format rounds it); the progress is called when this changes.
    [[nodiscard]] static std::uint64_t percentHundredths(std::uint64_t i, std::uint64_t count);
};
