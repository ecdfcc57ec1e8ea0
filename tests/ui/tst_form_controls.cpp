// The thin control classes raise their events as the window's handlers rely on:
// a change made by code raises the same event as the user's change.
#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// Drives the text field, the popup, the value chooser, the cell list and the image well directly,
// with no window of the program behind them. Each test builds its own control, so no state passes
// between tests and their order is free. Where events are counted, the spy or receiver is attached
// just before the steps under test, which keeps earlier setup out of the count.
class FormControls : public QObject
{
    Q_OBJECT
private slots:
    void editFieldRaisesTextChangeForCode_data();
    void editFieldRaisesTextChangeForCode();
    void editFieldRaisesTextChangeForTyping();
    void editFieldLengthLimit();
    void popupChoosesNoRowWhenRowsArrive();
    void popupChangeFollowsCodeAndClearing();
    void valueChooserAddAndGet();
    void listCellSetByCodeRaisesNothing();
    void listCellEditedByUserRaisesCellAction();
    void listCellsStartNotEditable();
    void imageWellFollowsOnlyClaimedPress_data();
    void imageWellFollowsOnlyClaimedPress();
};

void FormControls::editFieldRaisesTextChangeForCode_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("new text") << "12" << "13";
    // QLineEdit::textChanged stays silent when the text does not change, so a TextChange merely
    // relayed from that signal would fail this row and the empty-to-empty one.
    QTest::newRow("same text") << "12" << "12";
    QTest::newRow("to empty") << "12" << "";
    QTest::newRow("empty to empty") << "" << "";
}

void FormControls::editFieldRaisesTextChangeForCode()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    EditField field;
    field.setText(before);
    QSignalSpy changes(&field, &EditField::TextChange);
    field.setText(after);
    // Exactly one, not at least one: raising the event for the call and again for the changed text
    // would give 2 on the "12" to "13" row.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(field.text(), after);
}

void FormControls::editFieldRaisesTextChangeForTyping()
{
    EditField field;
    QSignalSpy changes(&field, &EditField::TextChange);
    QTest::keyClicks(&field, QStringLiteral("25"));
    // One event for each key: first for "2", then for "25".
    QCOMPARE(changes.count(), 2);
    QCOMPARE(field.text(), QStringLiteral("25"));
}

void FormControls::editFieldLengthLimit()
{
    EditField field;
    field.setMaxLength(9);
    QTest::keyClicks(&field, QStringLiteral("ABCDEFGHIJ"));
    // Ten keys meet a limit of nine: the J is dropped and the text before it stays.
    QCOMPARE(field.text(), QStringLiteral("ABCDEFGHI"));
}

void FormControls::popupChoosesNoRowWhenRowsArrive()
{
    PopupMenu popup;
    QSignalSpy changes(&popup, &PopupMenu::Change);
    popup.addItems({QStringLiteral("mBar"), QStringLiteral("PSI")});
    popup.addItem(QStringLiteral("kPa"));
    // A plain QComboBox picks row 0 as soon as its first row arrives; here the index must stay -1,
    // whether rows come as a list or singly.
    QCOMPARE(popup.currentIndex(), -1);
    QCOMPARE(changes.count(), 0);
}

void FormControls::popupChangeFollowsCodeAndClearing()
{
    PopupMenu popup;
    popup.addItems({QStringLiteral("a"), QStringLiteral("b")});
    QSignalSpy changes(&popup, &PopupMenu::Change);
    popup.setCurrentIndex(1);
    QCOMPARE(changes.count(), 1);
    popup.clear();
    QCOMPARE(popup.currentIndex(), -1);
    // Clearing takes the index from 1 to -1, which counts as a change of choice, so the count goes
    // from 1 to 2.
    QCOMPARE(changes.count(), 2);
    popup.addItem(QStringLiteral("c"));
    QCOMPARE(popup.currentIndex(), -1);  // refilled, still nothing chosen
}

void FormControls::valueChooserAddAndGet()
{
    SuperPop chooser;
    chooser.Add(QStringLiteral("None"), 255);
    chooser.Add(QStringLiteral("Style 1"), 0);
    // Shares its code with row 0, so looking up 255 has two candidates and the order of adding
    // decides.
    chooser.Add(QStringLiteral("Again 255"), 255);
    QCOMPARE(chooser.currentIndex(), -1);
    QSignalSpy changes(&chooser, &PopupMenu::Change);
    chooser.Get(255);
    QCOMPARE(chooser.currentIndex(), 0);  // the first row with the code
    chooser.Get(7);                        // no such row: the choice stays
    QCOMPARE(chooser.currentIndex(), 0);
    // Only Get(255) moved the index, from -1 to 0; the failed lookup of 7 must raise nothing.
    QCOMPARE(changes.count(), 1);
    bool ok = false;
    QCOMPARE(chooser.ChosenCode(&ok), 255);
    // It started false, so the call itself must have set it.
    QVERIFY(ok);
}

void FormControls::listCellSetByCodeRaisesNothing()
{
    ListBox list(15, 2);
    QSignalSpy actions(&list, &ListBox::CellAction);
    list.SetCell(3, 1, QStringLiteral("3200"));
    // With 15 rows the last index is 14, so 15 is the first one past the end.
    list.SetCell(15, 0, QStringLiteral("beyond"));  // no such row: ignored
    QCOMPARE(list.Cell(3, 1), QStringLiteral("3200"));
    QCOMPARE(actions.count(), 0);
}

void FormControls::listCellEditedByUserRaisesCellAction()
{
    ListBox list(15, 2);
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Must come before editItem: cells start locked, and a locked cell opens no editor for
    // findChild to find.
    list.SetCellEditable(2, 1, true);
    QSignalSpy actions(&list, &ListBox::CellAction);
    list.setCurrentCell(2, 1);
    list.editItem(list.item(2, 1));
    auto *editor = list.findChild<QLineEdit *>();
    QVERIFY(editor);
    // Typing then replaces whatever the cell held instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("4.5"));
    QTest::keyClick(editor, Qt::Key_Return);  // the view commits the edit from its event loop
    QTRY_COMPARE(actions.count(), 1);
    // The event carries the row first, then the column.
    QCOMPARE(actions.at(0).at(0).toInt(), 2);
    QCOMPARE(actions.at(0).at(1).toInt(), 1);
    QCOMPARE(list.Cell(2, 1), QStringLiteral("4.5"));
}

void FormControls::listCellsStartNotEditable()
{
    ListBox list(2, 2);
    QVERIFY(!list.CellEditable(0, 0));
    list.SetCellEditable(0, 0, true);
    QVERIFY(list.CellEditable(0, 0));
    // Unlocking one cell must leave the others locked.
    QVERIFY(!list.CellEditable(1, 1));
}

namespace {
class WellReceiver : public QObject
{
public:
    bool claim = false;
    int drags = 0;
    // The answer goes back to whoever raised the press, as a directly connected slot's return
    // value becomes the result of the emit.
    bool down(int, int) { return claim; }
    void drag(int, int) { ++drags; }
};
} // namespace

void FormControls::imageWellFollowsOnlyClaimedPress_data()
{
    QTest::addColumn<bool>("claim");
    QTest::newRow("claimed") << true;
    QTest::newRow("refused") << false;
}

void FormControls::imageWellFollowsOnlyClaimedPress()
{
    QFETCH(bool, claim);
    ImageWell well;
    well.resize(64, 64);
    WellReceiver receiver;
    receiver.claim = claim;
    connect(&well, &ImageWell::MouseDown, &receiver, &WellReceiver::down);
    connect(&well, &ImageWell::MouseDrag, &receiver, &WellReceiver::drag);
    QTest::mousePress(&well, Qt::LeftButton, {}, QPoint(10, 10));
    // A move has no button of its own; the left button is listed among those held, which is how Qt
    // reports a drag. sendEvent delivers it at once, before the release below.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), well.mapToGlobal(QPointF(20, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&well, &move);
    QTest::mouseRelease(&well, Qt::LeftButton, {}, QPoint(20, 20));
    // The single move counts once after a claimed press and not at all after a refused one.
    QCOMPARE(receiver.drags, claim ? 1 : 0);
}

QTEST_MAIN(FormControls)
#include "tst_form_controls.moc"
