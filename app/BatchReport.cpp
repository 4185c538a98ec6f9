#include "BatchReport.h"

#include "app/ProgressLine.h"
#include "platform/Failure.h"
#include "platform/FileSystemObject.h"
#include "platform/HostItem.h"
#include "platform/HostNames.h"
#include "platform/Terminal.h"
#include "scan/ScanFailureText.h"
#include "scan/core/FolderScan.h"
#include "scan/core/FolderTree.h"
#include "scan/core/FolderWalk.h"
#include "scan/core/ReportFormat.h"
#include "scan/core/SafeFileWriter.h"
#include "scan/core/ScanCounters.h"
#include "scan/core/ThreadPolicy.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <cstdio>
#include <new>
#include <system_error>

namespace {

// Thrown where the run notices an interrupt, to leave everything it started.
struct Interrupted {};
// Thrown by the check of the target before the walk, once the writer would take the content.
struct TargetAccepted {};

void tell(const QString& text) {
    // Every message one line, as the tools of a shell write theirs.
    QString line = text;
    line.replace(u'\n', u' ');
    std::fputs(("foldertrek: " + line + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void throwIfInterrupted() {
    if (Terminal::interrupted())
        throw Interrupted();
}

// The rich text's font: the one the results box shows where no desktop sets another, matched by
// the font system as the window's save matches the box's.
RtfWriter::Font richTextFont() {
    const QFontInfo matched(QGuiApplication::font());
    return {matched.family(), matched.pointSizeF()};
}

// The folder walked as the window's scan command walks its path box's text.
struct Walked {
    QString path;
    FolderTree tree;
    ScanCounters counters;
    std::vector<FolderTree::Node> unreadable;
};

void walk(Walked& walked, const QString& pathBoxText, ProgressLine& progress) {
    walked.path = FolderScan::scanPathOf(FolderScan::normalizedPathBox(pathBoxText));
    walked.tree.addRoot(walked.path);
    const FileSystemObject fileSystem;
    FolderWalk folderWalk(fileSystem, walked.tree, walked.counters, ThreadPolicy::standard());
    QByteArray folderBeingRead;
    const auto showProgress = [&walked, &progress, &folderBeingRead] {
        throwIfInterrupted();
        if (progress.isDue())
            progress.show(ProgressLine::walkText(walked.counters.folderCount,
                                                 walked.counters.fileCount,
                                                 HostNames::toDisplay(folderBeingRead)));
    };
    folderWalk.setEntering([&showProgress, &folderBeingRead](const char* name, std::size_t length) {
        folderBeingRead = QByteArray(name, qsizetype(length));
        showProgress();
    });
    folderWalk.setHeartbeat(showProgress);
    folderWalk.scanFolder(walked.path);
    walked.unreadable = folderWalk.unreadableNodes();
}

void tellUnreadable(const Walked& walked, ReportSpelling spelling) {
    for (const FolderTree::Node node : walked.unreadable) {
        // A host path goes to the terminal in its shown form: its bytes could be terminal codes.
        const QString path = spelling == ReportSpelling::Host
                                 ? HostNames::toDisplay(walked.tree.hostPath(node))
                                 : walked.tree.key(node);
        tell(QCoreApplication::translate("BatchReport", "%1: could not be read and was skipped.")
                 .arg(path));
    }
}

// The report's content, interrupted where the user asks for it and telling its progress.
HostFileWriter::Pieces reportContent(const CommandLine::Request& request, const Walked& walked,
                                     ProgressLine& progress) {
    const ReportFormat::Scan scan{&walked.tree, walked.path, walked.counters.folderCount,
                                  walked.counters.fileCount};
    const RtfWriter::Font font =
        request.format == ReportFormat::Format::RichText ? richTextFont() : RtfWriter::Font();
    HostFileWriter::Pieces pieces = ReportFormat::contentOf(
        request.format, scan, request.spelling, font,
        [&progress](std::uint64_t done, std::uint64_t count) {
            if (progress.isDue())
                progress.show(ProgressLine::reportText(double(done) / double(count)));
        });
    return [pieces] {
        throwIfInterrupted();
        return pieces();
    };
}

// Writes to standard output; the failure's sentence, or nothing.
QString writeToStandardOutput(const HostFileWriter::Pieces& pieces) {
    for (QByteArray piece = pieces(); !piece.isEmpty(); piece = pieces()) {
        if (std::fwrite(piece.constData(), 1, std::size_t(piece.size()), stdout) !=
            std::size_t(piece.size()))
            break;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return QCoreApplication::translate("BatchReport",
                                           "The report could not be written to standard output.");
    return {};
}

// The target checked as the save checks it, without writing anything: the sentence of a
// refusal, or nothing.
QString checkTarget(const QString& fileName) {
    try {
        return SafeFileWriter::write(fileName, []() -> QByteArray { throw TargetAccepted(); });
    } catch (const TargetAccepted&) {
        return {};
    }
}

int runSteps(const CommandLine::Request& request, ProgressLine& progress) {
    const bool toStandardOutput = request.reportFile == CommandLine::standardOutput;
    const QString fileName = toStandardOutput ? QString()
                                              : CommandLine::reportFileName(
                                                    request.reportFile, HostItem::workingFolder());
    if (!toStandardOutput) {
        const QString refusal = checkTarget(fileName);
        if (!refusal.isEmpty()) {
            tell(refusal);
            return BatchReport::failed;
        }
    }
    Walked walked;
    try {
        walk(walked,
             CommandLine::pathBoxText(request.folder, HostItem::workingFolder(),
                                      &HostItem::homeFolder),
             progress);
    } catch (const Failure& failure) {
        progress.clear();
        tell(QString::fromLocal8Bit(request.folder) + QStringLiteral(": ") +
             ScanFailureText::of(failure));
        return BatchReport::failed;
    }
    progress.clear();
    tellUnreadable(walked, request.spelling);
    const HostFileWriter::Pieces pieces = reportContent(request, walked, progress);
    const QString failure =
        toStandardOutput ? writeToStandardOutput(pieces) : SafeFileWriter::write(fileName, pieces);
    progress.clear();
    if (!failure.isEmpty()) {
        tell(failure);
        return BatchReport::failed;
    }
    return BatchReport::written;
}

}  // namespace

namespace BatchReport {

int run(const CommandLine::Request& request) {
    Terminal::catchInterrupts();
    ProgressLine progress;
    try {
        return runSteps(request, progress);
    } catch (const Interrupted&) {
        progress.clear();
    } catch (const std::bad_alloc&) {
        progress.clear();
        tell(ScanFailureText::of(Failure::fromNumber(ErrorNumber::OutOfMemory)));
        return failed;
    } catch (const std::system_error&) {
        progress.clear();
        tell(ScanFailureText::of(Failure::fromNumber(ErrorNumber::OutOfMemory)));
        return failed;
    }
    Terminal::endByInterrupt();
}

}  // namespace BatchReport
