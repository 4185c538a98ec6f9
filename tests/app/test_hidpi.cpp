// Every window's texts at the screen density the test runs with (registered at QT_SCALE_FACTOR
// 1, 1.5 and 2): each label's text fits its label, no two texts of a window meet, and pictures
// are drawn from images made for the density.
#include "app/ScanWindows.h"
#include "app/StartUp.h"
#include "app/frmMDI.h"
#include "app/frmSplash.h"
#include "help/frmAbout.h"
#include "info/frmDrive.h"
#include "info/frmFile.h"
#include "support/DrawnInk.h"
#include "support/MainWindowFixture.h"
#include "support/ModalWindow.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>

namespace {

// The labels of a window that show text, as the user sees them.
QList<QLabel*> textLabels(QWidget* window) {
    QList<QLabel*> labels;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisibleTo(window) && !label->text().isEmpty())
            labels << label;
    }
    return labels;
}

// Each label's text fits its label, and no two labels' texts meet.
void verifyTexts(QWidget* window) {
    const QList<QLabel*> labels = textLabels(window);
    QVERIFY2(!labels.isEmpty(), window->metaObject()->className());
    QList<QPair<QLabel*, QRect>> inks;
    for (QLabel* label : labels) {
        const QString name =
            QStringLiteral("%1 \"%2\"").arg(window->metaObject()->className(), label->text());
        if (label->wordWrap()) {
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(name));
        } else {
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(name));
            QVERIFY2(label->sizeHint().height() <= label->height() + 1, qPrintable(name));
        }
        const QRect ink = drawnInk(label);
        QVERIFY2(!ink.isEmpty(), qPrintable(name));
        inks << qMakePair(label,
                          QRect(label->parentWidget()->mapTo(window, ink.topLeft()), ink.size()));
    }
    for (int i = 0; i < inks.size(); ++i) {
        for (int j = i + 1; j < inks.size(); ++j) {
            QVERIFY2(!inks[i].second.intersects(inks[j].second),
                     qPrintable(QStringLiteral("%1: \"%2\" meets \"%3\"")
                                    .arg(window->metaObject()->className(), inks[i].first->text(),
                                         inks[j].first->text())));
        }
    }
}

}  // namespace

class HiDpiTest : public WindowTest {
    Q_OBJECT

private slots:
    void theScreenHasTheDensityAsked() {
        const qreal asked = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), asked);
    }

    void splashAndFrame() {
        StartUp::Main(QString());
        frmSplash* splash = frmSplash::instance();
        verifyTexts(splash);
        // The wordmark's letters stand apart and inside the splash.
        const QList<QLabel*> letters{splash->Label5, splash->Label1, splash->Label2, splash->Label3,
                                     splash->Label4};
        for (int i = 1; i < letters.size(); ++i)
            QVERIFY(drawnInk(letters[i]).left() > drawnInk(letters[i - 1]).right() + 1);
        QVERIFY(splash->Frame1->rect().contains(drawnInk(splash->Label4)));
        // The frame's first place lies inside the screen's free area, whatever the density.
        const QRect available = frmMDI::instance()->screen()->availableGeometry();
        QVERIFY2(available.contains(frmMDI::instance()->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(frmMDI::instance()->frameGeometry().x())
                                .arg(frmMDI::instance()->frameGeometry().y())
                                .arg(frmMDI::instance()->frameGeometry().width())
                                .arg(frmMDI::instance()->frameGeometry().height())));
        verifyTexts(scanWindows().primaryIfOpen());
        verifyTexts(frmFile::box());
    }

    void fileInfoBoxPointerFromTheImageForTheDensity() {
        openFrame();
        frmFile* box = frmFile::box();
        const qreal ratio = box->devicePixelRatioF();
        const QCursor hand = box->Label3->cursor();
        QCOMPARE(hand.shape(), Qt::BitmapCursor);
        // 32 x 32 on screen whatever the density, its hot spot at the finger tip.
        QCOMPARE(hand.pixmap().devicePixelRatio(), ratio);
        QCOMPARE(hand.pixmap().size(), QSize(qRound(32 * ratio), qRound(32 * ratio)));
        QCOMPARE(hand.hotSpot(), QPoint(12, 1));
        if (ratio == 2.0) {
            // Drawn from the picture made for twice the density, not the small one blown up.
            QCOMPARE(hand.pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                     QImage(QStringLiteral(":/info/PointingHand@2x.xpm"))
                         .convertToFormat(QImage::Format_ARGB32));
        }
    }

    void aboutBox() {
        m_sandbox.setRaw("ShowFileBox", "False");
        openFrame();  // the box shows the frame's icon
        frmAbout* box = frmAbout::load();
        box->show();
        verifyTexts(box);
        const qreal ratio = box->devicePixelRatioF();
        QCOMPARE(box->picIcon->pixmap().devicePixelRatio(), ratio);
        for (QLabel* label : textLabels(box))
            QVERIFY(!drawnInk(label).intersects(box->Image1->geometry()));
        // The logo has at least as many pixels as its place on screen.
        QVERIFY(box->Image1->pixmap().width() >= qCeil(box->Image1->width() * ratio));
        QPointer<frmAbout> closing = box;
        box->close();
        QTRY_VERIFY(closing.isNull());
    }

    void driveDialog() {
        m_sandbox.setRaw("ShowFileBox", "False");
        frmMain* window = openFrame();
        QVERIFY(withModalWindow<frmDrive>([window] { window->mnuViewDriveInfo->trigger(); },
                                          [](frmDrive* dialog) { verifyTexts(dialog); }));
    }
};

QTEST_MAIN(HiDpiTest)
#include "test_hidpi.moc"
