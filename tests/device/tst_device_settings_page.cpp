// The Settings page and the Sensors page's tables in the program's own window,
// without a unit: what the engine computer choice rebuilds, the limits of typed
// numbers, the unit's menu keys, and the tables filled from replies and queued
// for a write.
#include "ByteList.h"
#include "CellTyping.h"

#include "app/Spec.h"
#include "link/SuperSerial.h"
#include "ui/VOZErod.h"
#include "ui/WindowFixture.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {
QStringList rows(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList captions(const VOZErod *w)
{
    return {w->s1g->title(), w->s2g->title(), w->s3g->title(), w->s4g->title()};
}

// In popup order. The position is also what Spec::AFRIn holds, so 3 stands for "B6 Input".
const QStringList kAllInputs{"O2 Input", "ELD Input", "EGR Lift Input", "B6 Input"};

// The four sensor tables, then the five analog ones. tableCellsAreClamped picks a list by its
// position here, so its names must keep the same order.
QList<ListBox *> tableLists(const VOZErod *w)
{
    return {w->O2List, w->ELDList, w->EGRList, w->B6List, w->an1list,
            w->an2list, w->an3list, w->an4list, w->an5list};
}

// Reads the queue without emptying it, so a later call in the same test also returns the packets
// queued earlier.
QList<QByteArray> queued(const VOZErod *w)
{
    QList<QByteArray> out;
    for (const auto &p : w->Sline->Packets)
        out << p->Final;
    return out;
}
} // namespace

// Each test gets a window of its own from init and works its controls or hands it reply bytes.
// Results are read from the widgets, from Spec::AFRIn, from the stored copy in Sensors and from
// the packets waiting in Sline.
class SettingsPageTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // AFRIn is global and outlives each window. It is reset before the window opens so that a
        // choice from an earlier test cannot decide the row the new popup starts on.
        Spec::AFRIn = 0;
        m_w = WindowFixture::Open();
        QVERIFY(m_w);
        // The link is never opened: requests only fill its queue, which the tests read.
        m_w->Timer1->stop();
    }
    void cleanup()
    {
        WindowFixture::Close();
        m_w = nullptr;
        Spec::AFRIn = 0;
    }

    void startState()
    {
        for (PopupMenu *p : {m_w->Sys, m_w->maps, m_w->vact, m_w->prest, m_w->afrlist})
            QCOMPARE(p->currentIndex(), 0);
        QCOMPARE(rows(m_w->afrlist), kAllInputs);
        QCOMPARE(captions(m_w), kAllInputs);
        QVERIFY(m_w->demon->isEnabled());
        QVERIFY(!m_w->demon->isChecked());
        QCOMPARE(Spec::AFRIn, 0);
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c)
                QVERIFY(m_w->WList->CellEditable(r, c));
        }
        for (ListBox *list : tableLists(m_w)) {
            QCOMPARE(list->rowCount(), 15);
            for (int r = 0; r < 15; ++r) {
                QVERIFY(list->CellEditable(r, 0));
                QVERIFY(list->CellEditable(r, 1));
            }
        }
    }

    // The "Using Demon" rule: only Vosklar RTP and eCtune leave it to the user.
    void demonRule()
    {
        m_w->Sys->setCurrentIndex(2);  // eCtune
        QVERIFY(m_w->demon->isEnabled());
        QVERIFY(!m_w->demon->isChecked());
        // A system without a choice ticks the box as well as disabling it.
        m_w->Sys->setCurrentIndex(3);  // s300
        QVERIFY(!m_w->demon->isEnabled());
        QVERIFY(m_w->demon->isChecked());
        m_w->Sys->setCurrentIndex(0);  // Vosklar RTP
        QVERIFY(m_w->demon->isEnabled());
        // Returning to a system with a choice enables the box but does not undo the forced tick.
        QVERIFY(m_w->demon->isChecked());
        // Unticked by hand, so the first row of the loop has to tick it again for the check to
        // pass.
        m_w->demon->setChecked(false);
        for (int row : {1, 4, 5, 6, 7}) {
            m_w->Sys->setCurrentIndex(row);
            QVERIFY2(!m_w->demon->isEnabled() && m_w->demon->isChecked(), qPrintable(m_w->Sys->currentText()));
            m_w->Sys->setCurrentIndex(2);
            QVERIFY(m_w->demon->isEnabled());
        }
    }

    void rowsAndCaptionsFollowTheSystem_data()
    {
        QTest::addColumn<int>("sysRow");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("groups");
        const QStringList adcr{"ADCR13", "ADCR14", "ADCR15", "ADCR16"};
        // Row -1 is a popup with nothing chosen. It offers all four inputs, but the demon box is
        // disabled as for the systems without a choice.
        QTest::newRow("no system") << -1 << kAllInputs << kAllInputs;
        QTest::newRow("Vosklar") << 1 << kAllInputs << kAllInputs;
        QTest::newRow("eCtune") << 2 << kAllInputs << kAllInputs;
        QTest::newRow("s300") << 3 << kAllInputs << kAllInputs;
        QTest::newRow("Crome") << 4 << QStringList{"O2 Input"} << kAllInputs;
        QTest::newRow("K-Pro") << 5 << QStringList{"O2 Input", "ELD Input"} << kAllInputs;
        // The only row that renames the groups. Its input popup shrinks to one row all the same,
        // so captions and popup rows have to be checked separately.
        QTest::newRow("AEM") << 6 << QStringList{"O2 Input"} << adcr;
        QTest::newRow("NEMU") << 7 << QStringList{"O2 Input"} << kAllInputs;
    }
    void rowsAndCaptionsFollowTheSystem()
    {
        QFETCH(int, sysRow);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, groups);
        // Done before the system changes, so that a rebuild which kept the old row would fail the
        // -1 check below.
        m_w->gtype->setCurrentIndex(1);
        m_w->Sys->setCurrentIndex(sysRow);
        QCOMPARE(rows(m_w->afrlist), inputs);
        QCOMPARE(captions(m_w), groups);
        QCOMPARE(m_w->demon->isEnabled(), sysRow == 2);
        // The four value choosers are rebuilt for the system and show no choice.
        for (SuperPop *chooser : {m_w->ttype, m_w->gtype, m_w->btype, m_w->grtype}) {
            QVERIFY(chooser->count() > 0);
            QCOMPARE(chooser->currentIndex(), -1);
        }
        // Any other system afterwards restores the sensor captions.
        m_w->Sys->setCurrentIndex(0);
        QCOMPARE(captions(m_w), kAllInputs);
        QCOMPARE(rows(m_w->afrlist), kAllInputs);
    }

    // The chosen wideband input outlives systems that do not offer it.
    void widebandInputSurvivesTheRebuild()
    {
        m_w->Sys->setCurrentIndex(3);  // s300
        m_w->afrlist->setCurrentIndex(3);
        QCOMPARE(Spec::AFRIn, 3);
        m_w->Sys->setCurrentIndex(5);  // K-Pro: O2 and ELD only
        QCOMPARE(rows(m_w->afrlist), (QStringList{"O2 Input", "ELD Input"}));
        // The rebuild leaves the popup without a row, but that -1 must not reach Spec::AFRIn, or
        // the user's choice would be lost.
        QCOMPARE(m_w->afrlist->currentIndex(), -1);
        QCOMPARE(Spec::AFRIn, 3);
        m_w->Sys->setCurrentIndex(3);  // s300 again
        // The row comes back from Spec::AFRIn: 3 is "B6 Input" again once the list has four rows.
        QCOMPARE(m_w->afrlist->currentText(), QStringLiteral("B6 Input"));
        QCOMPARE(Spec::AFRIn, 3);

        // Row 1 exists in both lists, so this choice stays visible through the rebuild as well as
        // stored.
        m_w->afrlist->setCurrentIndex(1);
        QCOMPARE(Spec::AFRIn, 1);
        m_w->Sys->setCurrentIndex(5);  // K-Pro keeps "ELD Input"
        QCOMPARE(m_w->afrlist->currentText(), QStringLiteral("ELD Input"));
        QCOMPARE(Spec::AFRIn, 1);
    }

    // A label too wide for the popup shows elided with its full label as the
    // tooltip; a rebuild that leaves no row chosen leaves no stale tooltip.
    void widebandPopupFollowsTheFontRule()
    {
        m_w->Sys->setCurrentIndex(3);  // s300
        // 48 pixels is too narrow for "EGR Lift Input", which forces the elided label.
        m_w->afrlist->resize(48, m_w->afrlist->height());
        m_w->afrlist->setCurrentIndex(2);
        QVERIFY(m_w->afrlist->ShownText() != QStringLiteral("EGR Lift Input"));
        QCOMPARE(m_w->afrlist->toolTip(), QStringLiteral("EGR Lift Input"));
        // The opened list asks for more width than the closed popup has.
        QVERIFY(m_w->afrlist->FullListWidth() > m_w->afrlist->width());
        m_w->Sys->setCurrentIndex(4);  // Crome: "O2 Input" only
        QCOMPARE(m_w->afrlist->currentIndex(), -1);
        QCOMPARE(m_w->afrlist->toolTip(), QString());
        // The stored input is still 2 although the popup now has a single row.
        QCOMPARE(Spec::AFRIn, 2);
    }

    void listSel_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("chosen");
        // The popup has four rows, 0 to 3. An index beyond them falls back to row 0, while -1
        // clears the choice.
        QTest::newRow("past the end") << 4 << 0;
        QTest::newRow("far past the end") << 200 << 0;
        QTest::newRow("last row") << 3 << 3;
        QTest::newRow("none") << -1 << -1;
    }
    void listSel()
    {
        QFETCH(int, index);
        QFETCH(int, chosen);
        // Starting on row 2 makes every expected result a real change.
        m_w->vact->setCurrentIndex(2);
        m_w->ListSel(m_w->vact, index);
        QCOMPARE(m_w->vact->currentIndex(), chosen);
    }

    // ListSel on the wideband input stores the choice, also "none".
    void listSelOnTheWidebandInput()
    {
        m_w->ListSel(m_w->afrlist, 2);
        QCOMPARE(Spec::AFRIn, 2);
        m_w->ListSel(m_w->afrlist, -1);
        // Here -1 is an explicit choice and is stored, unlike the -1 a rebuild leaves in the
        // popup, which keeps the old value.
        QCOMPARE(Spec::AFRIn, -1);
        QCOMPARE(m_w->afrlist->currentIndex(), -1);
    }

    void popupTagHelpers()
    {
        PopupMenu *p = m_w->vact;
        m_w->AddItem(p, QStringLiteral("extra"), 42);
        QCOMPARE(p->itemText(p->count() - 1), QStringLiteral("extra"));
        // SelectP looks for the tag given to AddItem, not for a row number: 42 finds the row just
        // added at the end.
        m_w->SelectP(p, 42);
        QCOMPARE(p->currentIndex(), p->count() - 1);
        m_w->SelectP(p, 7);  // no row carries it: the choice stays
        QCOMPARE(p->currentIndex(), p->count() - 1);
    }

    void widebandCellLimits_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Volts are held to 0 to 5 and the second column to 0 to 25.5. Only a value outside is
        // rewritten, so 5.01 turns into "5" while "5.0" keeps its typed form.
        QTest::newRow("volts 5.01") << 0 << "5.01" << "5";
        QTest::newRow("volts -0.1") << 0 << "-0.1" << "0";
        QTest::newRow("volts 5") << 0 << "5" << "5";
        QTest::newRow("volts 4.99") << 0 << "4.99" << "4.99";
        QTest::newRow("volts 5.0 stays as typed") << 0 << "5.0" << "5.0";
        QTest::newRow("volts 0") << 0 << "0" << "0";
        QTest::newRow("afr 25.6") << 1 << "25.6" << "25.5";
        QTest::newRow("afr 25.5") << 1 << "25.5" << "25.5";
        QTest::newRow("afr 25.50 stays as typed") << 1 << "25.50" << "25.50";
        QTest::newRow("afr 25.4 just below") << 1 << "25.4" << "25.4";
        QTest::newRow("afr 25.1") << 1 << "25.1" << "25.1";
        QTest::newRow("afr 0") << 1 << "0" << "0";
        QTest::newRow("afr -3") << 1 << "-3" << "0";
        QTest::newRow("afr 14.70") << 1 << "14.70" << "14.70";
        // Text that is no number has no value to clamp and stays in the cell.
        QTest::newRow("not a number") << 1 << "x" << "x";
    }
    void widebandCellLimits()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        m_w->Pages->setCurrentIndex(0);
        QVERIFY(typeIntoCell(m_w->WList, 1, column, typed));
        // The edit may reach the cell only after further events, so the comparison is retried
        // until it holds or times out.
        QTRY_COMPARE(m_w->WList->Cell(1, column), shown);
    }

    void baseMileageLimit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Only values above 255000 are replaced, and the replacement has one decimal. There is no
        // lower limit: -10 and an empty field stay.
        QTest::newRow("above") << "255000.1" << "255000.0";
        QTest::newRow("far above") << "999999" << "255000.0";
        QTest::newRow("limit") << "255000" << "255000";
        QTest::newRow("limit with tenths stays as typed") << "255000.00" << "255000.00";
        QTest::newRow("just below") << "254999.9" << "254999.9";
        QTest::newRow("below") << "250000.5" << "250000.5";
        QTest::newRow("negative") << "-10" << "-10";
        QTest::newRow("empty") << "" << "";
    }
    void baseMileageLimit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The limit also applies to text set by code, and at once, so no retry is needed.
        m_w->baseodo->setText(typed);
        QCOMPARE(m_w->baseodo->text(), shown);
    }

    void menuKeys()
    {
        for (QPushButton *b : {m_w->LeftC, m_w->RightC, m_w->UpC, m_w->DownC, m_w->EnterC}) {
            // click() does nothing on a disabled button, so each key is enabled first to let it
            // queue its request.
            b->setEnabled(true);
            b->click();
        }
        QCOMPARE(queued(m_w), (QList<QByteArray>{"<<", ">>", "++", "--", "=="}));
        for (const auto &p : m_w->Sline->Packets)
            QCOMPARE(p->Type, int(AckO));
    }

    // Every one of the nine lists clamps what the user types, in both columns.
    void tableCellsAreClamped_data()
    {
        QTest::addColumn<int>("list");
        const QStringList names{"O2List", "ELDList", "EGRList", "B6List", "an1list",
                                "an2list", "an3list", "an4list", "an5list"};
        for (int i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(names.at(i))) << i;
    }
    void tableCellsAreClamped()
    {
        QFETCH(int, list);
        ListBox *l = tableLists(m_w).at(list);
        m_w->Pages->setCurrentIndex(2);
        // The limits here are 5 for the first column and 3200 for the second, with 0 as the lower
        // end: 7 becomes 5, 4000 becomes 3200 and -1 becomes 0.
        QVERIFY(typeIntoCell(l, 4, 0, QStringLiteral("7")));
        QTRY_COMPARE(l->Cell(4, 0), QStringLiteral("5"));
        QVERIFY(typeIntoCell(l, 4, 1, QStringLiteral("4000")));
        QTRY_COMPARE(l->Cell(4, 1), QStringLiteral("3200"));
        QVERIFY(typeIntoCell(l, 5, 1, QStringLiteral("-1")));
        QTRY_COMPARE(l->Cell(5, 1), QStringLiteral("0"));
        // A value within the limits keeps all its decimals, even though one volt byte moves in
        // steps of about 0.02 V.
        QVERIFY(typeIntoCell(l, 6, 0, QStringLiteral("2.555")));
        QTRY_COMPARE(l->Cell(6, 0), QStringLiteral("2.555"));
    }

    void sensorReplyFillsListsAndStoredCopy()
    {
        // Four tables of 15 points, three bytes a point: a volt byte, then the value in tenths,
        // high byte first. 23 * 100 / 51 is 45 in whole numbers, hence 0.45 V, and 147 is 14.7.
        QByteArray reply(180, '\0');
        reply[0] = char(23);  // O2 point 1: 0.45 V, 14.7
        reply[1] = char(0);
        reply[2] = char(147);
        // B6 is the fourth table and starts at byte 135, so its point 15 starts at 177. 0xFFFF
        // gives 6553.5, above the 3200 allowed for typing: values from a reply are not clamped.
        reply[45 * 3 + 3 * 14] = char(255);  // B6 point 15: 5 V, 6553.5
        reply[45 * 3 + 3 * 14 + 1] = char(0xFF);
        reply[45 * 3 + 3 * 14 + 2] = char(0xFF);
        // The reply must replace this text, which is why the cell is expected to read "0"
        // afterwards.
        m_w->B6List->SetCell(0, 0, QStringLiteral("typed, not yet written"));
        QList<QSignalSpy *> spies;
        for (ListBox *l : tableLists(m_w))
            spies << new QSignalSpy(l, &ListBox::CellAction);

        m_w->ApplySensorTables(reply);
        QCOMPARE(m_w->O2List->Cell(0, 0), QStringLiteral("0.45"));
        QCOMPARE(m_w->O2List->Cell(0, 1), QStringLiteral("14.7"));
        QCOMPARE(m_w->B6List->Cell(14, 0), QStringLiteral("5"));
        QCOMPARE(m_w->B6List->Cell(14, 1), QStringLiteral("6553.5"));
        QCOMPARE(m_w->B6List->Cell(0, 0), QStringLiteral("0"));
        // Each table has two columns in Sensors, volts then values, so O2 uses 1 and 2 and B6 uses
        // 7 and 8. Points count from 1 here, while list rows count from 0.
        QCOMPARE(m_w->Sensors[1][1], 0.45);
        QCOMPARE(m_w->Sensors[2][1], 14.7);
        QCOMPARE(m_w->Sensors[7][15], 5.0);
        QCOMPARE(m_w->Sensors[8][15], 6553.5);
        for (QSignalSpy *spy : spies)
            QCOMPARE(spy->count(), 0);  // cells set by code raise no edit event
        qDeleteAll(spies);

        // Untouched, nothing is written; a changed B6 value of row 3 is.
        m_w->QueueSensorTableWrites();
        // Writes come from comparing the cells with the stored copy, and the reply has just filled
        // both alike.
        QCOMPARE(queued(m_w), QList<QByteArray>{});
        m_w->B6List->SetCell(3, 1, QStringLiteral("12.3"));
        m_w->QueueSensorTableWrites();
        // 8 is the B6 value column as numbered in Sensors, 3 the list row counted from 0, and 12.3
        // goes out as 123 tenths in two bytes.
        QCOMPARE(queued(m_w), QList<QByteArray>{bytes({'a', 8, 3, 0, 123})});
    }

    void analogReplyFillsListsAndBoxes()
    {
        // Five tables of 46 bytes: 15 points of three bytes, then the decimals flag at offset 45.
        QByteArray reply(230, '\0');
        reply[46 * 2 + 45] = char(2);     // AN3 shows decimals
        // Byte 187 is AN5's second point. 128 * 100 / 51 is 250 in whole numbers, so 2.5 V, and
        // 0x0C80 is 3200 tenths, so 320.
        reply[46 * 4 + 3] = char(128);    // AN5 point 2: 2.5 V, 320
        reply[46 * 4 + 4] = char(0x0C);
        reply[46 * 4 + 5] = char(0x80);
        // Set against what the reply carries, so the zeros in it have to clear both the box and
        // the cell.
        m_w->AN1Dec->setChecked(true);
        m_w->an1list->SetCell(0, 1, QStringLiteral("99"));

        m_w->ApplyAnalogTables(reply);
        QCOMPARE(m_w->an1list->Cell(0, 1), QStringLiteral("0"));
        QVERIFY(!m_w->AN1Dec->isChecked());
        QVERIFY(m_w->AN3Dec->isChecked());
        QCOMPARE(m_w->an5list->Cell(1, 0), QStringLiteral("2.5"));
        QCOMPARE(m_w->an5list->Cell(1, 1), QStringLiteral("320"));
        // The analog tables follow the four sensor tables in Sensors, starting at column 9, which
        // puts AN5 at 17 and 18.
        QCOMPARE(m_w->Sensors[17][2], 2.5);
        QCOMPARE(m_w->Sensors[18][2], 320.0);

        // All five tables are queued even though nothing was changed after the reply, unlike the
        // sensor tables, where only changed cells go out.
        m_w->QueueAnalogTableWrites();
        const QList<QByteArray> sent = queued(m_w);
        QCOMPARE(sent.size(), 5);
        for (int n = 1; n <= 5; ++n) {
            QByteArray record = reply.mid(46 * (n - 1), 46);
            // Any trace of the flag's 2 is lost in the checkbox: a ticked box is written as 1.
            if (n == 3)
                record[45] = char(1);
            // A packet is "wz", the table number from 1, then the whole 46-byte table. The volt
            // byte survives the trip through its text: 2.5 * 51 is 127.5, which has to round up to
            // give 128 again.
            QCOMPARE(sent.at(n - 1), QByteArray("wz") + char(n) + record);
        }
    }

    // A reply of the wrong length changes nothing.
    void wrongLengthReplyChangesNothing()
    {
        m_w->O2List->SetCell(0, 0, QStringLiteral("1.5"));
        m_w->an2list->SetCell(0, 0, QStringLiteral("1.5"));
        // One byte short, then the length that belongs to the analog reply. The analog side below
        // gets one byte over and the sensor length. The 0x7F bytes would leave visible values if
        // any were taken in.
        m_w->ApplySensorTables(QByteArray(179, '\x7F'));
        m_w->ApplySensorTables(QByteArray(230, '\x7F'));
        m_w->ApplyAnalogTables(QByteArray(231, '\x7F'));
        m_w->ApplyAnalogTables(QByteArray(180, '\x7F'));
        QCOMPARE(m_w->O2List->Cell(0, 0), QStringLiteral("1.5"));
        QCOMPARE(m_w->an2list->Cell(0, 0), QStringLiteral("1.5"));
        QCOMPARE(m_w->Sensors[1][1], 0.0);
        // Column 11 is the volts of AN2, so both stored copies are checked as well as the cells.
        QCOMPARE(m_w->Sensors[11][1], 0.0);
    }

private:
    // Set by init and cleared by cleanup, so it is valid only while a test runs.
    VOZErod *m_w = nullptr;
};

QTEST_MAIN(SettingsPageTest)
#include "tst_device_settings_page.moc"
