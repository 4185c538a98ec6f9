#include "ScanProgressView.h"

#include "scan/core/FolderScan.h"

#include <QEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

ScanProgressView::ScanProgressView(QWidget* area, FolderScan& scan)
    : QWidget(area),
      m_scan(scan),
      m_text(new QLabel(this)),
      m_stopRow(new QWidget(this)),
      m_stop(new QPushButton(tr("Stop"), m_stopRow)) {
    setObjectName(QStringLiteral("scanProgress"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setForegroundRole(QPalette::PlaceholderText);

    auto* hint = new QLabel(tr("Press Esc to stop"), m_stopRow);
    hint->setForegroundRole(QPalette::PlaceholderText);
    // The window takes no key while it waits: the button is clicked, never focused.
    m_stop->setFocusPolicy(Qt::NoFocus);
    m_stop->setCursor(Qt::ArrowCursor);
    m_row = new QBoxLayout(QBoxLayout::LeftToRight, m_stopRow);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->addStretch();
    m_row->addWidget(hint, 0, Qt::AlignCenter);
    m_row->addWidget(m_stop, 0, Qt::AlignCenter);
    m_row->addStretch();

    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(m_text);
    column->addSpacing(m_text->fontMetrics().height());
    column->addWidget(m_stopRow);
    column->addStretch();

    connect(m_stop, &QPushButton::clicked, &scan, &FolderScan::stop);
    // Gone at once: a box that comes up after the walk runs an event loop of its own, which
    // would not delete the view before the box is closed.
    connect(&scan, &FolderScan::walkEnded, this, &ScanProgressView::remove);
    connect(&scan, &FolderScan::stopped, this, &ScanProgressView::showStopped);
    connect(&scan, &FolderScan::started, this, &ScanProgressView::remove);
    area->installEventFilter(this);
    m_timer.callOnTimeout(this, &ScanProgressView::refresh);
    m_timer.start(refreshMs);
    fitToArea();
    refresh();
    show();
}

QString ScanProgressView::text() const {
    return m_text->text();
}

QString ScanProgressView::textOf(qint64 folders, qint64 files, const QString& folder) {
    const QLocale locale;
    QString text = tr("Folders found: %1").arg(locale.toString(folders)) + '\n' +
                   tr("Files found: %1").arg(locale.toString(files));
    if (!folder.isEmpty())
        text += '\n' + tr("Reading: %1").arg(folder);
    return text;
}

QString ScanProgressView::stoppedText() {
    return tr("Scan stopped.");
}

void ScanProgressView::refresh() {
    const FolderScan::WalkProgress progress = m_scan.walkProgress();
    const QString folder = m_text->fontMetrics().elidedText(
        progress.folderBeingRead, Qt::ElideMiddle, qMax(width() - 24, 40));
    m_text->setText(textOf(progress.folders, progress.files, folder));
}

void ScanProgressView::remove() {
    m_timer.stop();
    hide();
    deleteLater();
}

void ScanProgressView::showStopped() {
    m_timer.stop();
    m_stopRow->hide();
    m_text->setText(stoppedText());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool ScanProgressView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToArea();
    return QWidget::eventFilter(watched, event);
}

void ScanProgressView::fitToArea() {
    setGeometry(parentWidget()->rect());
    // The hint and the button side by side where the tree is wide enough, else one above the
    // other, so that neither is cut.
    const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    m_row->setDirection(QBoxLayout::LeftToRight);
    const bool sideBySide = m_row->minimumSize().width() <= width() - margins;
    m_row->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}
