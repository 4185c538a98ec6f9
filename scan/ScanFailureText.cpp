#include "ScanFailureText.h"

#include "common/widgets/MessageBoxes.h"
#include "platform/Failure.h"

#include <QCoreApplication>

namespace ScanFailureText {

bool hasOwnSentence(const Failure& failure) {
    return failure.number() == ErrorNumber::PathNotFound ||
           failure.number() == ErrorNumber::ElementNotFound;
}

QString of(const Failure& failure) {
    switch (failure.number()) {
        case ErrorNumber::PathNotFound:
            return QCoreApplication::translate(
                "frmMain", "The folder / drive entered is not valid or could not be found.");
        case ErrorNumber::ElementNotFound:
            return QCoreApplication::translate("frmMain", "Unable to find that directory");
        default:
            return MessageBoxes::unexpectedErrorText(failure);
    }
}

}  // namespace ScanFailureText
