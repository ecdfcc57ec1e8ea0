#pragma once
#include "display/DisplayObject.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SuperSerial;
class LCD;
class Packet;
class QComboBox;
class QStackedWidget;
class QTimer;
// ---- form (forward declarations)
class EditField;
class ImageWell;
class KillerToolBar;
class ListBox;
class PopupMenu;
class SuperPop;
class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

// The main window. Its handlers are split by subsystem over several source files
// (VOZErod_*.cpp); each subsystem declares its members in its own section below.
class VOZErod : public QMainWindow
{
    Q_OBJECT
public:
    // Main window accessor: the open main window, created and opened when none is.
    static VOZErod *instance();
    // The open main window, or nullptr; never creates one.
    static VOZErod *existing();

    ~VOZErod() override;

    // ---- shell (controls the other subsystems reach by name)
    SuperSerial *Sline = nullptr;
    LCD *TheLCD = nullptr;
    QStackedWidget *Info = nullptr;  // property panel; page 0 is the empty page
    QComboBox *Page = nullptr;       // page selector: rows "1".."5"
    QTimer *Timer1 = nullptr;        // 10 ms: drives the link
    QTimer *Timer2 = nullptr;        // 500 ms: probes a link whose port may have vanished
    QTimer *Timer3 = nullptr;        // 1000 ms: does nothing
    // Objects of the page on screen in drawing order; an object's pos is its
    // 1-based place here.
    QList<DisplayObjectPtr> Order;

    // Stored page number of the page on screen (selector index + 2).
    int CurrentPage() const;

    bool Event_CancelClose(bool appQuitting);
    void Event_Close();

    // ---- main window form and navigation
    // Own state of the window.
    bool Upgrading = false;          // a firmware upload is under way
    double Sensors[19][16] = {};     // calibration values the unit holds as far as the program knows
    bool Selecting = false;          // the property panel is being filled

    // Every control of the form under the name it was created with; stays valid
    // when a control renames itself (the toolbar kit names KT "Main").
    QObject *Control(const QString &name) const;
    QStringList ControlNames() const;  // in creation order

    // Window-level controls and the main pages.
    QStackedWidget *Pages = nullptr;  // value is the MainPage: 0 Settings, 1 Layout, 2 Sensors, 3 Com
    KillerToolBar *KT = nullptr;      // main toolbar
    // Settings page.
    QGroupBox *GroupBox1 = nullptr, *GroupBox4 = nullptr, *GroupBox5 = nullptr, *GroupBox6 = nullptr,
              *GroupBox8 = nullptr, *GroupBox9 = nullptr, *GroupBox16 = nullptr, *GroupBox17 = nullptr,
              *GroupBox18 = nullptr;
    PopupMenu *Sys = nullptr, *maps = nullptr, *vact = nullptr, *prest = nullptr, *afrlist = nullptr;
    EditField *ltps = nullptr, *utps = nullptr, *accodo = nullptr, *baseodo = nullptr;
    ListBox *WList = nullptr;
    QCheckBox *usecelsius = nullptr, *usekph = nullptr, *invert = nullptr, *demon = nullptr,
              *daisy = nullptr, *odo = nullptr;
    QToolButton *ReadBtn = nullptr, *WriteBtn = nullptr;
    // Layout page (TheLCD and Page are in the shell section).
    ImageWell *ImageWell1 = nullptr, *ImageWell2 = nullptr, *ImageWell3 = nullptr,
              *ImageWell4 = nullptr, *ImageWell5 = nullptr;
    KillerToolBar *KT1 = nullptr;  // layout toolbar; carries Page
    // Sensors page.
    QGroupBox *s1g = nullptr, *s2g = nullptr, *s3g = nullptr, *s4g = nullptr, *GroupBox19 = nullptr,
              *GroupBox20 = nullptr, *GroupBox21 = nullptr, *GroupBox22 = nullptr, *GroupBox23 = nullptr;
    ListBox *O2List = nullptr, *ELDList = nullptr, *EGRList = nullptr, *B6List = nullptr,
            *an1list = nullptr, *an2list = nullptr, *an3list = nullptr, *an4list = nullptr,
            *an5list = nullptr;
    QCheckBox *AN1Dec = nullptr, *AN2Dec = nullptr, *AN3Dec = nullptr, *AN4Dec = nullptr,
              *An5Dec = nullptr;
    // Com page (port is in the link section).
    QGroupBox *GroupBox7 = nullptr, *GroupBox10 = nullptr;
    QPushButton *PRGBut = nullptr, *ExitBut = nullptr, *LeftC = nullptr, *RightC = nullptr,
                *UpC = nullptr, *DownC = nullptr, *EnterC = nullptr, *FWUpdate = nullptr;
    QProgressBar *FWProg = nullptr;
    // Property panel Info: page 1 Gauge, 2 Txt, 3 Bar, 4 Light, 5 Graph.
    EditField *gx = nullptr, *gy = nullptr, *grad = nullptr, *gseg = nullptr, *gsegs = nullptr,
              *gsege = nullptr, *gmin = nullptr, *gmax = nullptr, *gwarn = nullptr;
    SuperPop *gwt = nullptr, *gwtype = nullptr, *gstyle = nullptr, *gistyle = nullptr,
             *gnstyle = nullptr, *gtype = nullptr;
    EditField *tx = nullptr, *ty = nullptr, *ttext = nullptr;
    SuperPop *tfont = nullptr, *tori = nullptr, *ttype = nullptr;
    EditField *bx = nullptr, *by = nullptr, *bwidth = nullptr, *bht = nullptr, *bmin = nullptr,
              *bmax = nullptr, *bwarn = nullptr;
    SuperPop *bwt = nullptr, *bwtype = nullptr, *btype = nullptr;
    EditField *lx = nullptr, *ly = nullptr, *lrad = nullptr;
    SuperPop *ltype = nullptr, *ltxt = nullptr;
    EditField *grx = nullptr, *gry = nullptr, *grwidth = nullptr, *grht = nullptr, *grmin = nullptr,
              *grmax = nullptr, *grwarn = nullptr;
    SuperPop *grwt = nullptr, *grwtype = nullptr, *grtype = nullptr;

    // Never invoked; kept for the window-procedure interface the window implements.
    bool WndProc(int hwnd, int msg, int wParam, int lParam, int &result);

public slots:
    void Pages_Change();
    void KT_Open();
    void KT_Action(const QString &name, const QString &caption);

    // Handlers whose work belongs to other subsystems. Each does nothing until its
    // subsystem moves it out of the stub list in VOZErod.cpp.
    // device: reply dispatcher, settings page, transfer, calibration, firmware
    void Object1_Detected();
    void Sline_PacketSucceeded(Packet *p);
    void Sys_Open();
    void Sys_Change();
    void maps_Open();
    void vact_Open();
    void prest_Open();
    void PRGBut_Action();
    void PRGBut_Open();
    void ExitBut_Action();
    void ExitBut_Open();
    void WList_Open();
    void WList_CellAction(int row, int column);
    void afrlist_Open();
    void afrlist_Change();
    void LeftC_Action();
    void RightC_Action();
    void UpC_Action();
    void DownC_Action();
    void EnterC_Action();
    void FWUpdate_Action();
    void O2List_Open();
    void O2List_CellAction(int row, int column);
    void ELDList_CellAction(int row, int column);
    void ELDList_Open();
    void EGRList_CellAction(int row, int column);
    void EGRList_Open();
    void B6List_CellAction(int row, int column);
    void B6List_Open();
    void BL_ValueChanged();
    void ReadBtn_Action();
    void WriteBtn_Action();
    void baseodo_TextChange();
    void an1list_Open();
    void an1list_CellAction(int row, int column);
    void an2list_Open();
    void an2list_CellAction(int row, int column);
    void an3list_Open();
    void an3list_CellAction(int row, int column);
    void an4list_Open();
    void an4list_CellAction(int row, int column);
    void an5list_Open();
    void an5list_CellAction(int row, int column);
    // property panels, palette, layout toolbar and page selector
    void TheLCD_SelectObj(DisplayObjectPtr obj);
    void TheLCD_DeselectAll();
    void ImageWell1_Open();
    bool ImageWell1_MouseDown(int x, int y);
    void ImageWell1_MouseDrag(int x, int y);
    void ImageWell2_Open();
    void ImageWell2_MouseDrag(int x, int y);
    bool ImageWell2_MouseDown(int x, int y);
    void ImageWell3_Open();
    bool ImageWell3_MouseDown(int x, int y);
    void ImageWell3_MouseDrag(int x, int y);
    void ImageWell4_Open();
    bool ImageWell4_MouseDown(int x, int y);
    void ImageWell4_MouseDrag(int x, int y);
    void KT1_Open();
    void KT1_Action(const QString &name, const QString &caption);
    void Page_Change();
    void ImageWell5_Open();
    bool ImageWell5_MouseDown(int x, int y);
    void ImageWell5_MouseDrag(int x, int y);
    void gx_TextChange();
    void gy_TextChange();
    void grad_TextChange();
    void gseg_TextChange();
    void gsegs_TextChange();
    void gsege_TextChange();
    void gmin_TextChange();
    bool gmin_ContextualMenuAction(QAction *hitItem);
    bool gmin_ConstructContextualMenu(QMenu *base, int x, int y);
    void gmax_TextChange();
    bool gmax_ConstructContextualMenu(QMenu *base, int x, int y);
    bool gmax_ContextualMenuAction(QAction *hitItem);
    void gwarn_TextChange();
    bool gwarn_ConstructContextualMenu(QMenu *base, int x, int y);
    bool gwarn_ContextualMenuAction(QAction *hitItem);
    void gstyle_Open();
    void gstyle_Change();
    void gistyle_Open();
    void gistyle_Change();
    void gnstyle_Change();
    void gnstyle_Open();
    void gtype_Change();
    void gtype_Open();
    void tx_TextChange();
    void ty_TextChange();
    void ttext_TextChange();
    void tfont_Change();
    void tfont_Open();
    void ttype_Open();
    void ttype_Change();
    void tori_Change();
    void tori_Open();
    void gwt_Change();
    void gwt_Open();
    void gwtype_Change();
    void gwtype_Open();
    void bwt_Change();
    void bwt_Open();
    void bwtype_Change();
    void bwtype_Open();
    void bx_TextChange();
    void by_TextChange();
    void bwidth_TextChange();
    void bht_TextChange();
    void bmin_TextChange();
    void bmax_TextChange();
    void bwarn_TextChange();
    void btype_Change();
    void btype_Open();
    void lx_TextChange();
    void ly_TextChange();
    void lrad_TextChange();
    void ltype_Change();
    void ltype_Open();
    void ltxt_Change();
    void ltxt_Open();
    void grwt_Change();
    void grwt_Open();
    void grwtype_Change();
    void grwtype_Open();
    void grx_TextChange();
    void gry_TextChange();
    void grwidth_TextChange();
    void grht_TextChange();
    void grmin_TextChange();
    void grmax_TextChange();
    void grwarn_TextChange();
    void grtype_Change();
    void grtype_Open();

public:
    // ---- device: reply dispatcher, settings transfer, Settings page, tables
    void ReadSettings();   // queues the read batch of layout, settings and tables
    void WriteSettings();  // queues the write batch from the controls as they stand
    // Units older than this are offered a firmware update instead of being read.
    static constexpr int MinFirmwareRevision = 12;
    // Branches of the reply dispatcher; each ignores a reply of the wrong length.
    void ApplySettingsReply(const QByteArray &response);   // "i"
    void ApplyOdometerReply(const QByteArray &response);   // "o"
    void ApplyBackLightReply(const QByteArray &response);  // "f"
    void ApplyLayoutReply(ObjKind kind, const QByteArray &response);  // "g", "b", "x", "t", "l"
    // True from a read batch queued on a connected link until its light reply
    // has been applied and the drawing order rebuilt (or the link gave up or
    // closed). Meanwhile the kind lists are half read: the canvas ignores
    // presses, keys and drops, the page selector is held, and the commands that
    // act on the whole layout refuse.
    bool LayoutBeingRead() const { return m_readsPending > 0; }
    // True from the same read batch until its analog tables ("z", the last read)
    // are applied (or the link gave up or closed): until then the Settings page
    // is half filled, and Program would send it.
    bool SettingsBeingRead() const { return m_settingsReadsPending > 0; }
    // True once a read batch begun since the unit identified itself has applied
    // every reply through "z", none of its requests given up; a later read cut
    // short by a give-up or a closed link makes it false again. Until then the
    // page holds fields never read, and Program would write them to the unit.
    bool SettingsReadWhole() const { return m_settingsReadWhole; }
    void Options(int ecu); // Settings page rows and choosers for an engine computer type
    // Chooses row `index` of popup when it has that row (-1: none), else row 0.
    void ListSel(PopupMenu *popup, int index);
    // Popup helpers kept for the popups' interface; nothing in the program calls them.
    void AddItem(PopupMenu *popup, const QString &text, int tag);
    void SelectP(PopupMenu *popup, int tag);
    // Calibration and analog tables: fill the lists from an "a" / "z" reply, and
    // queue the writes of their changed cells as part of the write batch.
    void ApplySensorTables(const QByteArray &response);
    void ApplyAnalogTables(const QByteArray &response);
    void QueueSensorTableWrites();
    void QueueAnalogTableWrites();
    // The dispatcher's branch for acknowledged "O" requests: a sensor point write
    // the unit acknowledged puts its value into the stored copy Sensors.
    void AckO_Succeeded(const Packet &p);
    // Sensor point writes queued and not yet acknowledged; made by the first write batch.
    std::shared_ptr<class SensorWritesInFlight> m_sensorWrites;

    // ---- firmware upgrade
    // The one entry of an upgrade (button and update offer): checks that an image
    // is built in and a unit is ready before anything is queued.
    void StartUpgrade();
    void Upgrade(int mode);
    // The dispatcher's branch for acknowledged carriage-return requests.
    void AckCR_Succeeded(Packet *p);
    // The link gave a request up and dropped its queue: an upload under way is
    // over and a new upgrade may start. True when the give-up cut an upload off,
    // so the message says that the firmware upload did not complete.
    bool EndUpgradeOnGiveUp();
    // An upload cut off earlier in this run is remembered: the unit may hold part
    // of an image, so what would talk to it otherwise is refused (with a message
    // unless `tell` is False).
    bool RefusedForInterruptedUpload(bool tell = true);
    // The same refusal for a change of the layout while a unit is connected: the
    // link would drop the change and the canvas would show what the unit never
    // got. Offline editing stays free.
    bool LayoutChangeRefused(bool tell = true);
    // The give-up message of an upload that did not complete.
    static QString UploadCutOffText();
    // Offers of a firmware upload waiting for their pause or their answer; an
    // upgrade started meanwhile would run under the question.
    int m_offersPending = 0;
    // A refusal's message is waiting to be shown: the rest of the same action
    // (a typed burst, a drag) adds none.
    bool m_refusalWaiting = false;
    // The upload under way: its own requests and their acknowledgements.
    std::shared_ptr<class FirmwareUpload> m_firmwareUpload;

public:
    // ---- link
    // Controls the link's handlers use; the form creates and assigns them.
    QComboBox *port = nullptr;          // Com page: serial port chooser
    QPushButton *ConButton = nullptr;   // "Connect" / "Connecting" / "Disconnect"
    class QLabel *stat = nullptr;       // "Status: ..."
    class QSlider *BL = nullptr;        // back-light level 0..20; the link probe carries it
    // Makes the link ready: its speed, its events bound to the handlers below,
    // Timer1 and Timer2 bound, the link step registered with the wait helper, the
    // port watcher's access to the link and the port list. Call once, after the
    // form has created the controls and the timers.
    void SetUpLink();
    void ListPorts();
    void UpdateButtons(bool enabled);
public slots:
    void Timer1_Action();
    void Timer2_Action();
    void Timer3_Action();
    void Sline_Connected();
    void Sline_Disconnected();
    void Sline_Connecting();
    void Sline_CallConnect();
    void ConButton_Action();
    void port_Open();
    void port_Change();
    void Sline_GaveUp(const Packet &p);
    void Sline_ChangesCutOff();
    void Sline_PortFailed();
    void Sline_PortMissing();
private:
    // Timer1's body: poll while a reply is awaited, the busy notice, SendNext.
    void LinkStep();
    // What follows an identification reply (the dispatcher's type 3 branch).
    void HandshakeOutcome();
    // The offers of a firmware upload: for old firmware, and for a unit left in
    // programming mode by an upload this run cut off.
    enum class FirmwareOffer { OldFirmware, InterruptedUpload };
    void ScheduleFirmwareOffer(FirmwareOffer offer);
    // The offer, run after the dispatcher has returned; goes on only while the
    // link is still the connection numbered `connection`.
    void OfferFirmwareUpdate(int connection, FirmwareOffer offer);
    // The pause and the question; no answer when the link changed meanwhile or
    // the offer no longer applies.
    std::optional<bool> AskFirmwareOffer(int connection, FirmwareOffer offer);
    bool SameConnection(int connection) const;

public:
    // ---- transfer
    // Object senders: queue the object's write packet when it stands in its kind
    // list. A waiting write of the same object is replaced in place, so
    // dropQueued (live edits) needs no emptying of the queue.
    void SendGauge(const struct Gauge *obj, bool dropQueued);
    void SendTxt(const struct Txt *obj, bool dropQueued);
    void SendBar(const struct Bar *obj, bool dropQueued);
    void SendLight(const struct Light *obj, bool dropQueued);
    void SendGraph(const struct Graph *obj, bool dropQueued);
    void SendAll();       // every object of every page, then the totals
    void UpdateTotals();  // a short pause, then the counts of the five kinds
    void AddObjects();    // rebuilds Order from the stored pos values
    void ClearPage(bool sendNow);
    void LoadFile(const QByteArray &layoutData);  // empty: ask for a file
    void SaveFile();
    // Writes the page on screen to path as a layout file; false (with a message)
    // when it could not be saved.
    bool SaveLayoutTo(const QString &path);
    class LayoutTransfer &Transfer();
    std::shared_ptr<class LayoutTransfer> m_transfer;

    // ---- property panels
    // The edit guard and apply and send that every handler of the panel follows.
    class PanelEdit &Panel();
    std::shared_ptr<class PanelHost> m_panelHost;
    std::shared_ptr<class PanelEdit> m_panelEdit;
    // Appends an item with `text` to a field's context menu (the range fields' menus).
    void AddRow(QMenu *base, const QString &text);
    // Gives the nine range fields their typing watch (the form calls it once).
    void BindRangeFields();

    // ---- editor
    // The canvas's editing (selection, drags, drops, keys, the Edit menu).
    class LayoutEditor *Editor = nullptr;
    // Installs the editor on TheLCD and gives the layout import and page clearing
    // its creation and removal. Call once, after the form has created the controls.
    void InstallEditor();

    // ---- layout toolbar, page selector and palette
    // Work on the page shown that waits holds the page selector: it stays
    // disabled until the last hold is released, so the page cannot change under
    // that work. Holds nest.
    void HoldPage(bool hold);
private:
    void showWell(ImageWell *well, int number);
    bool wellPressed();
    // One of the unit's menu keys, unless the unit may hold part of an image.
    void SendMenuKey(const char *key);
    void dragFromWell(ImageWell *well, int number, int x, int y);
    int m_pageHolds = 0;
    void updatePageSelector();
    // Read batches pending (see LayoutBeingRead); a give-up or a closed link
    // starts a new generation, so a rebuild still deferred from before it
    // releases nothing of a later batch.
    void beginReadBack();
    void endReadBack(int generation);
    void dropReadBacks();
    void endSettingsRead();
    int m_readsPending = 0;
    int m_settingsReadsPending = 0;
    bool m_settingsReadWhole = false;
    int m_readGeneration = 0;
    // The back-light slider shows the unit's level: its "f" reply was applied
    // since the unit last identified itself, or the user has set it since.
    bool m_backLightKnown = false;
    bool m_wellDragStarted = false;  // the well's press has started its one drag
public:

    // ---- software update
    void CheckVersion(bool direct);
    // Set while a check asked for from the Help menu is under way.
    bool DirectCheck() const;
    // The update's HTTP client and the update it serves; made by the first check.
    class UpdateSocket *VersSocket = nullptr;
    class SoftwareUpdate *Update = nullptr;
    void VersSocket_PageReceived(const struct UpdateReply &reply);
    void VersSocket_ReceiveProgress(qint64 received, qint64 total, const QByteArray &data);
    void VersSocket_DownloadComplete(const struct UpdateReply &reply, const QString &file);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    VOZErod();
    void Layout();
    void Event_Open();

    // ---- main window form and navigation (private)
    friend class VOZErodForm;
    void CreateControls();
    void AddMenuHandlers(VOZErod *window);
    void Open();  // runs the controls' open handlers, then Event_Open
    bool eventFilter(QObject *watched, QEvent *event) override;
    QHash<QString, QObject *> m_controls;
    QStringList m_controlOrder;
    QList<std::function<void()>> m_openHandlers;  // in creation order
    bool m_appQuitting = false;  // the close request comes from the application's quit
};
