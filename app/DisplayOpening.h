#pragma once

#include <QString>
#include <QStringList>

// Around the opening of the display (the QApplication's making): Qt ends a program whose display
// cannot be opened with a fatal message, several lines of warnings and an abort. While this
// stands, that ends instead with one line on standard error saying so and exit status 1; the
// warnings of an opening that succeeds are passed on as they would have been.
class DisplayOpening {
public:
    DisplayOpening();
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

    // The one line told when no display opens, with the first warning Qt gave as its reason.
    [[nodiscard]] static QString noDisplayText(const QString& firstWarning);

    // The exit status of a program that found no display.
    static constexpr int noDisplayStatus = 1;
};
