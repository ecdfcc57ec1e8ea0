// Readable captions: the window's text is 10-pixel DejaVu Sans as the system
// resolved it, every caption of the property panel fits the room up to its
// control, and a chooser narrower than its rows shows the chosen row elided with
// the full label as its tooltip and opens a list as wide as its longest row.
#include "ui/WindowFixture.h"

#include "ui/WindowFont.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"
#include "ui/panels/TellingWords.h"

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
// Whether `shown` is made from `label`'s words, in their order: each shown word
// is a word of the label, its first three letters or more, or (the last, before
// an ellipsis) its beginning.
bool readsFrom(const QString &label, QString shown)
{
    const QChar ellipsis(0x2026);
    const bool cut = shown.endsWith(ellipsis);
    if (cut)
        shown.chop(1);
    const QStringList words = label.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList parts = shown.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype at = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const QString &part = parts.at(i);
        while (at < words.size() && words.at(at) != part && !(part.size() >= 3 && words.at(at).startsWith(part))
               && !(last && cut && words.at(at).startsWith(part)))
            ++at;
        if (at == words.size())
            return false;
        ++at;
    }
    return !parts.isEmpty() || cut;
}

// Rows whose telling words do not fit their 74-pixel chooser even at three
// letters each ("No Top Left" is 56 px, "Rev Nee Ins" 59 px, "Fla Scr Only"
// 60 px, "Odo Witho" 52 px, "IncrementT" 57 px, in 49 px of room): they show
// the plain cut, and their full label as the tooltip.
const QStringList kCutOnly{
    "No Perimeter Full Circle With Top Cut", "No Perimeter Full Circle With Bottom Cut",
    "No Perimeter Full Circle With Right Cut", "No Perimeter Top Half", "No Perimeter Bottom Half",
    "No Perimeter Left Half", "No Perimeter Right Half", "No Perimeter Top Left Quarter",
    "No Perimeter Bottom Left Quarter", "No Perimeter Top Right Quarter", "No Perimeter Bottom Right Quarter",
    "No Perimeter Left Quarter", "No Perimeter Right Quarter", "No Perimeter Top Quarter",
    "No Perimeter Bottom Quarter", "Reverse Needle Inside Gauge Perimeter", "Reverse Needle Through Gauge Perimeter",
    "Reverse Needle Outside Of Gauge Perimeter", "Reverse Ball On Inside Of Gauge Perimeter",
    "Reverse Ball Through Gauge Perimeter", "Reverse Ball On Outside Of Gauge Perimeter", "Flash Screen Only",
    "Flash Item Only", "Odometer Without Tenths", "IncrementThrough Gauge Perimeter"};

// The choosers of the panel, and every other popup menu of the window.
QList<PopupMenu *> everyPopup(VOZErod *w)
{
    return w->findChildren<PopupMenu *>();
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
    void noTwoRowsShowAlike_data();
    void noTwoRowsShowAlike();
    void shortRowsKeepTheirTellingWords_data() { noTwoRowsShowAlike_data(); }
    void shortRowsKeepTheirTellingWords();
    void ownHelpTextStaysWithoutElision();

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
            QVERIFY2(readsFrom(label, shown), qPrintable(label + QStringLiteral(" shows ") + shown));
            QCOMPARE(chooser->toolTip(), label);
        }
    }
    QVERIFY(chooser->FullListWidth() >= longest);
    chooser->setCurrentIndex(-1);
}

void PanelCaptions::noTwoRowsShowAlike_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ecu");  // the data-item lists are built for each engine computer
    const QStringList dataItems{"gtype", "ttype", "btype", "grtype"};
    for (PopupMenu *popup : everyPopup(w)) {
        const QString name = popup->objectName();
        if (!dataItems.contains(name)) {
            QTest::newRow(qPrintable(name)) << name << 0;
            continue;
        }
        for (int ecu = 1; ecu <= 8; ++ecu)
            QTest::newRow(qPrintable(QStringLiteral("%1 ecu %2").arg(name).arg(ecu))) << name << ecu;
    }
}

// A closed popup menu never shows two different rows alike, in the window's
// font at the menu's own width: the rows that would read alike when cut show
// what tells them apart. (The rows left with the plain cut may.)
void PanelCaptions::noTwoRowsShowAlike()
{
    QFETCH(QString, name);
    QFETCH(int, ecu);
    auto *popup = w->findChild<PopupMenu *>(name);
    QVERIFY(popup);
    QCOMPARE(QFontInfo(popup->font()).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(popup->font()).pixelSize(), 10);
    if (ecu > 0)
        qobject_cast<SuperPop *>(popup)->Setup(ecu);
    const int before = popup->currentIndex();
    QHash<QString, QString> labelOf;  // shown text -> the label that shows it
    for (int row = 0; row < popup->count(); ++row) {
        const QString label = popup->itemText(row);
        if (label.isEmpty())
            continue;  // a separator
        popup->setCurrentIndex(row);
        const QString shown = popup->ShownText();
        QVERIFY2(!shown.isEmpty(), qPrintable(label));
        QVERIFY2(QFontMetrics(popup->font()).horizontalAdvance(shown) < popup->width(), qPrintable(shown));
        const QString other = labelOf.value(shown, label);
        const bool bothCutOnly = kCutOnly.contains(label) && kCutOnly.contains(other);
        QVERIFY2(other == label || bothCutOnly, qPrintable(QStringLiteral("\"%1\" and \"%2\" both show \"%3\"")
                                                .arg(other, label, shown)));
        labelOf.insert(shown, label);
        if (shown != label)
            QCOMPARE(popup->toolTip(), label);
    }
    popup->setCurrentIndex(before);
    if (ecu > 0)
        qobject_cast<SuperPop *>(popup)->Setup(1);
}

// Every row of every closed chooser, each data-item list as each engine
// computer has it, in the window's font at the chooser's own size: the text fits
// the room for it, and where a row is cut it keeps, for every other row, a word
// that row lacks (the rule as TellingWords checks it).
void PanelCaptions::shortRowsKeepTheirTellingWords()
{
    QFETCH(QString, name);
    QFETCH(int, ecu);
    auto *popup = w->findChild<PopupMenu *>(name);
    QVERIFY(popup);
    if (ecu > 0)
        qobject_cast<SuperPop *>(popup)->Setup(ecu);
    const int before = popup->currentIndex();
    QCOMPARE(QFontInfo(popup->font()).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(popup->font()).pixelSize(), 10);
    const QFontMetrics metrics(popup->font());
    const int room = popup->LabelWidth();
    QStringList labels;
    for (int row = 0; row < popup->count(); ++row)
        labels.append(popup->itemText(row));
    QStringList breaches;
    for (int row = 0; row < popup->count(); ++row) {
        const QString label = labels.at(row);
        if (label.isEmpty())
            continue;  // a separator
        popup->setCurrentIndex(row);
        const QString shown = popup->ShownText();
        if (metrics.horizontalAdvance(shown) > room)
            breaches.append(QStringLiteral("\"%1\" (%2 px) does not fit %3 px").arg(shown).arg(
                metrics.horizontalAdvance(shown)).arg(room));
        const QString cut = metrics.elidedText(label, Qt::ElideRight, room);
        if (kCutOnly.contains(label)) {
            if (shown != cut)
                breaches.append(QStringLiteral("\"%1\" shows \"%2\", not its cut \"%3\"").arg(label, shown, cut));
            continue;
        }
        const QString why = TellingWords::breach(labels, label, shown, cut);
        if (!why.isEmpty())
            breaches.append(why);
    }
    popup->setCurrentIndex(before);
    if (ecu > 0)
        qobject_cast<SuperPop *>(popup)->Setup(1);
    QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(QLatin1Char('\n'))));
}

// A menu's own help text (the page selector's "Page") stays its tooltip while no
// cut label needs the tooltip, and comes back once none does.
void PanelCaptions::ownHelpTextStaysWithoutElision()
{
    QCOMPARE(w->Page->toolTip(), QStringLiteral("Page"));
    for (int row = 0; row < w->Page->count(); ++row) {
        w->Page->setCurrentIndex(row);
        QCOMPARE(w->Page->toolTip(), QStringLiteral("Page"));
    }
    w->Page->setCurrentIndex(0);
    // A menu with help text of its own and a label too wide for it.
    PopupMenu *menu = w->vact;
    const int before = menu->currentIndex();
    menu->setToolTip(QStringLiteral("Vacuum units"));
    menu->addItem(QStringLiteral("A label far too wide for this menu to show whole"));
    menu->setCurrentIndex(menu->count() - 1);
    QCOMPARE(menu->toolTip(), QStringLiteral("A label far too wide for this menu to show whole"));
    menu->setCurrentIndex(0);
    QCOMPARE(menu->toolTip(), QStringLiteral("Vacuum units"));
    menu->removeItem(menu->count() - 1);
    menu->setCurrentIndex(before);
    menu->setToolTip(QString());
}

QTEST_MAIN(PanelCaptions)
#include "tst_panel_captions.moc"
