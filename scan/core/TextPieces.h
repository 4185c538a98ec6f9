#pragma once

#include <QtGlobal>
#include <functional>

// A text handed over a piece at a time, in order: how the results report travels from its
// composition (ResultsReport) through the scan (FolderScan) into the results box.

// Receives the next piece of a text, UTF-8.
using TextSink = std::function<void(const char* utf8, qsizetype length)>;
// Hands a whole text of a length known beforehand to the sink, in pieces.
using TextWriter = std::function<void(const TextSink& sink)>;
// Tells the exact length in bytes of the text a writer hands over; it may wait until that is
// known, and throws what kept it from being known.
using TextLength = std::function<qint64()>;
