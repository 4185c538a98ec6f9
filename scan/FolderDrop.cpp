#include "FolderDrop.h"

#include "platform/HostItemFolder.h"
#include "platform/WinPath.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <QWidget>

namespace {

// A file URL names this computer when it has no host, "localhost" or this computer's name.
bool namesThisComputer(const QUrl& url) {
    const QString host = url.host();
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

}  // namespace

FolderDrop::FolderDrop(QWidget* window, QWidget* reportEditor, Writer write, BusyCheck busy)
    : QObject(window),
      m_reportEditor(reportEditor),
      m_write(std::move(write)),
      m_busy(std::move(busy)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // Drags go to the innermost widget that takes drops: the path box and the results box do.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->acceptDrops())
            child->installEventFilter(this);
    }
}

bool FolderDrop::offersAddress(const QMimeData* data) {
    return data != nullptr &&
           (data->hasUrls() ||
            (data->hasText() && WinPath::hostPathOfFileAddress(data->text()).has_value()));
}

QString FolderDrop::folderOf(const QMimeData* data) {
    if (data == nullptr)
        return {};
    // A text that is a file address, as some programs drag a location.
    if (!data->hasUrls()) {
        const std::optional<QByteArray> hostPath =
            data->hasText() ? WinPath::hostPathOfFileAddress(data->text()) : std::nullopt;
        return hostPath ? HostItemFolder::windowsFolder(*hostPath).value_or(QString()) : QString();
    }
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile() || !namesThisComputer(url))
        return {};
    // The URL's own bytes: a host name that is not valid UTF-8 arrives percent-encoded and must
    // reach the host as those bytes, not as a replacement character.
    const QByteArray hostPath =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return HostItemFolder::windowsFolder(hostPath).value_or(QString());
}

bool FolderDrop::acceptAsCopy(QDropEvent* event, const QString& folder) {
    if (folder.isEmpty() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

bool FolderDrop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);

    auto* drop = static_cast<QDropEvent*>(event);
    if (m_busy()) {
        drop->ignore();
        return true;
    }
    if (!offersAddress(drop->mimeData())) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool inReportEditor =
            widget != nullptr && (widget == m_reportEditor || m_reportEditor->isAncestorOf(widget));
        if (inReportEditor)
            return false;  // text moved or dropped in the report is the editor's own business
        drop->ignore();
        return true;
    }

    // Decided here for every widget of the window, so that the path box does not take a file
    // manager's URLs as text. The drop looks again: the item may have gone meanwhile.
    if (type != QEvent::DragMove)
        m_dragFolder = folderOf(drop->mimeData());
    if (acceptAsCopy(drop, m_dragFolder) && type == QEvent::Drop) {
        // Written once the drop has been answered: the path check may show a message box, and
        // the file manager waits for the answer until then.
        QMetaObject::invokeMethod(
            this, [this, folder = m_dragFolder] { m_write(folder); }, Qt::QueuedConnection);
    }
    return true;
}
