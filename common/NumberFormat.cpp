#include "NumberFormat.h"

#include <QLocale>
#include <cmath>

namespace {

// Puts the locale's separators into a plain "-1234.56" text; grouping in threes when asked.
QString localise(const QString& plain, bool grouped) {
    const QLocale locale;
    QString sign;
    QString digits = plain;
    if (digits.startsWith('-')) {
        sign = locale.negativeSign();
        digits.remove(0, 1);
    }
    const qsizetype point = digits.indexOf('.');
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    if (grouped) {
        const QString group = locale.groupSeparator();
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, group);
    }
    QString result = sign + whole;
    if (!fraction.isEmpty())
        result += locale.decimalPoint() + fraction;
    return result;
}

}  // namespace

namespace NumberFormat {

QString percent(double fraction, int decimals) {
    return localise(QString::number(fraction * 100.0, 'f', decimals), true) + QLocale().percent();
}

QString fixedTwoGrouped(double value) {
    return localise(QString::number(value, 'f', 2), true);
}

QString roundedShortest(double value) {
    // Ties go to the even neighbour, on the value as it is held (1.125 -> 1.12, 1.135 -> 1.14).
    double scaled = value * 100.0;
    const double floor = std::floor(scaled);
    const double rest = scaled - floor;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
        scaled = floor + 1.0;
    } else {
        scaled = floor;
    }
    QString text = QString::number(scaled / 100.0, 'f', 2);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return localise(text, false);
}

}  // namespace NumberFormat
