#pragma once

#include <QString>

class QFontMetrics;
class QLabel;

// What the file info box's caption shows of an item: its name on the first line, cut in the
// middle where it is wider than the caption (so both its start and its end show) and whole in
// the caption's tool tip; under it the file's size. A folder has no size line.
namespace FileBoxCaption {

// The caption's text for `name` (and `size`, when not empty) in `width` pixels of `metrics`.
[[nodiscard]] QString textFor(const QFontMetrics& metrics, int width, const QString& name,
                              const QString& size);
// Writes the caption and its tool tip.
void show(QLabel* caption, const QString& name, const QString& size);

}  // namespace FileBoxCaption
