#pragma once

#include "scan/core/SaveTicket.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <memory>

class DriveAsk;

// A folder-scan window's File > Save Results while it writes: the question its thread answers
// and the ticket by which the window can still give the file up.
struct SaveInProgress {
    DriveAsk* ask = nullptr;  // the window's child; goes (later) with the save
    std::shared_ptr<SaveTicket> ticket = std::make_shared<SaveTicket>();
    QString shownName;  // the file, as the user is told it
    // Over the results box while the save has waited more than a moment.
    QPointer<QLabel> notice;
};
