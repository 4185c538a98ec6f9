#include "DisplayOpening.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;

// A message and where it came from (Qt's texts of these are literals, which stay).
struct Held {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString message;
};

QList<Held>& heldMessages() {
    static QList<Held> messages;
    return messages;
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        heldMessages().append(
            {type, context.file, context.line, context.function, context.category, message});
        return;
    }
    QString firstWarning;
    for (const Held& held : heldMessages()) {
        if (held.type == QtWarningMsg || held.type == QtCriticalMsg) {
            firstWarning = held.message;
            break;
        }
    }
    const QString text = DisplayOpening::noDisplayText(firstWarning.simplified()) + u'\n';
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(DisplayOpening::noDisplayStatus);
}

}  // namespace

DisplayOpening::DisplayOpening() {
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

DisplayOpening::~DisplayOpening() {
    qInstallMessageHandler(previousHandler);
    for (const Held& held : heldMessages()) {
        const QMessageLogContext context(held.file, held.line, held.function, held.category);
        qt_message_output(held.type, context, held.message);
    }
    heldMessages().clear();
}

QString DisplayOpening::noDisplayText(const QString& firstWarning) {
    QString text =
        QCoreApplication::translate("DisplayOpening", "foldertrek: No display could be opened");
    if (!firstWarning.isEmpty())
        text += QStringLiteral(" (") + firstWarning + u')';
    return text +
           QCoreApplication::translate("DisplayOpening", "; --report writes a report without one.");
}
