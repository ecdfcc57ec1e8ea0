// Readable captions: the window's text is 10-pixel DejaVu Sans as the system
// resolved it, every caption of the property panel fits the room up to its
// control, and a chooser narrower than its rows shows the chosen row elided with
// the full label as its tooltip and opens a list as wide as its longest row.
#include "ui/WindowFixture.h"

#include "ui/WindowFont.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QAbstractItemView>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// The control a caption names: the panel control on its page whose top is
// nearest the caption's, to its right.
QWidget *controlBeside(const QLabel *label)
{
    QWidget *best = nullptr;
    for (QWidget *sibling : label->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel *>(sibling) || sibling->x() <= label->x())
            continue;
        if (!best || qAbs(sibling->y() - label->y()) < qAbs(best->y() - label->y()))
            best = sibling;
    }
    return best;
}
} // namespace

class PanelCaptions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { w = WindowFixture::Open(); }
    void cleanupTestCase() { WindowFixture::Close(); }
    void windowFontIsResolved();
    void captionsFit_data();
    void captionsFit();
    void choosersElideLongRows_data();
    void choosersElideLongRows();

private:
    VOZErod *w = nullptr;
};

void PanelCaptions::windowFontIsResolved()
{
    QVERIFY2(WindowFont::Resolved(WindowFont::Make()),
             qPrintable(QFontInfo(WindowFont::Make()).family()));
    // The whole window: panel, main pages, buttons, popup lists.
    for (QWidget *control : {static_cast<QWidget *>(w->gmin), static_cast<QWidget *>(w->gtype),
                             static_cast<QWidget *>(w->ConButton), static_cast<QWidget *>(w->Info)}) {
        const QFontInfo info(control->font());
        QCOMPARE(info.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(info.pixelSize(), 10);
    }
    const QFontInfo list(w->ltype->view()->font());
    QCOMPARE(list.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(list.pixelSize(), 10);
}

void PanelCaptions::captionsFit_data()
{
    QTest::addColumn<QString>("name");
    for (int page = 1; page <= 5; ++page) {
        for (QLabel *label : w->Info->widget(page)->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(label->objectName(), label->text())))
                << label->objectName();
    }
    QCOMPARE(QTest::currentTestFunction(), "captionsFit");
}

// Measured with the font the label draws with: the caption's width fits its
// label and the room between the label's left edge and its control.
void PanelCaptions::captionsFit()
{
    QFETCH(QString, name);
    auto *label = qobject_cast<QLabel *>(w->Control(name));
    QVERIFY(label);
    const QFontMetrics metrics(label->font());
    const int textWidth = metrics.horizontalAdvance(label->text());
    QWidget *control = controlBeside(label);
    QVERIFY(control);
    const int room = control->x() - label->x();
    QVERIFY2(textWidth <= label->contentsRect().width(),
             qPrintable(QStringLiteral("\"%1\" is %2 px in a %3 px label").arg(label->text()).arg(textWidth)
                            .arg(label->contentsRect().width())));
    // (A label's box may touch its control; its left-aligned text must not.)
    QVERIFY2(textWidth <= room,
             qPrintable(QStringLiteral("\"%1\" is %2 px, %3 starts %4 px after the caption").arg(label->text())
                            .arg(textWidth).arg(control->objectName()).arg(room)));
}

void PanelCaptions::choosersElideLongRows_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"gwt", "gwtype", "gstyle", "gistyle", "gnstyle", "gtype", "tfont", "tori", "ttype",
                             "bwt", "bwtype", "btype", "ltype", "ltxt", "grwt", "grwtype", "grtype"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Each chooser shows each of its rows either whole or elided with the full label
// as tooltip, and its open list is as wide as the longest row.
void PanelCaptions::choosersElideLongRows()
{
    QFETCH(QString, name);
    auto *chooser = qobject_cast<SuperPop *>(w->Control(name));
    QVERIFY(chooser);
    QVERIFY(chooser->count() > 0);
    const QFontMetrics metrics(chooser->font());
    int longest = 0;
    for (int row = 0; row < chooser->count(); ++row) {
        if (!chooser->RowHasCode(row))
            continue;
        const QString label = chooser->itemText(row);
        longest = qMax(longest, metrics.horizontalAdvance(label));
        chooser->setCurrentIndex(row);
        const QString shown = chooser->ShownText();
        QVERIFY(metrics.horizontalAdvance(shown) < chooser->width());
        if (shown == label) {
            QVERIFY(chooser->toolTip().isEmpty());
        } else {
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            QVERIFY(label.startsWith(shown.chopped(1)));
            QCOMPARE(chooser->toolTip(), label);
        }
    }
    QVERIFY(chooser->FullListWidth() >= longest);
    chooser->setCurrentIndex(-1);
}

QTEST_MAIN(PanelCaptions)
#include "tst_panel_captions.moc"
