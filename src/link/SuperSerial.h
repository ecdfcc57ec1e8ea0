#pragma once
#include "link/OwedReplies.h"
#include "link/Packet.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class SerialPort;

// The one link to the display unit: a send queue of requests written one at a
// time, a time-out and retries for each, the reply parser, and the connection's
// life cycle with the events that tell the main window about it.
class SuperSerial : public QObject
{
    Q_OBJECT
public:
    static constexpr int FailLimit = 10;

    explicit SuperSerial(QObject *parent = nullptr);
    ~SuperSerial() override;

    // The port the link opens. The real serial port unless a test sets another;
    // the link takes ownership.
    void setPort(SerialPort *port);
    SerialPort *port();
    void setBaudRate(int baud);
    int baudRate() const { return m_baud; }

    bool Opened = false;      // the port was opened by Connect (the firmware question clears it meanwhile)
    bool Processing = false;  // the reply parser is running
    bool PMode = false;       // the unit last identified itself in programming mode
    bool isConnected = false; // a unit identified itself since the port opened
    PacketPtr CurrentPacket;  // written and awaiting its reply
    QList<PacketPtr> Packets; // waiting requests, head first
    qint64 LastWrite = 0;     // tick of the latest write of any request

    // Queues a request. An object write replaces a still-waiting write of the
    // same object, unless a transfer bracket request waits behind that one.
    void AddPacket(int type, const QByteArray &data);
    // Queues a request ahead of every waiting one, so it is the next written
    // (the end of a firmware upload, before anything queued meanwhile).
    void AddPacketAtHead(int type, const QByteArray &data);
    // One step of the queue: time out the outstanding request, else write the next.
    void SendNext();
    PacketPtr ThePacket() const { return CurrentPacket; }
    // Counts a failure of the outstanding request: again at the head of the
    // queue, or given up after FailLimit.
    void Fail();
    int FailTime() const;
    // The time-out of a request in ticks.
    static int FailTimeOf(const Packet &p);
    void Connect();
    void Disconnect();
    // Hands the input that has already arrived to the parser at once.
    void Poll();
    // A request written more than once has had a reply accepted, and the replies
    // the unit still owes for its other writings are being read and dropped: no
    // request is written meanwhile, but the port is still polled.
    bool Draining() const { return m_owedReplies.draining(); }
    // The replies still owed after a time-out, and until when they are waited for.
    const OwedReplies &owedReplies() const { return m_owedReplies; }

    // The port's data-available handler: the reply parser.
    void Event_DataAvailable();
    // The port's error handler.
    void Event_Error();

    // Whether the port itself is open (Opened may be held False meanwhile).
    bool PortOpen() const;
    // Counts the ports this link has opened; tells a caller whether the open link
    // is still the connection it made.
    int ConnectionCount() const { return m_connectionCount; }
    // Name of the port opened last.
    QString PortName() const { return m_portName; }
    // Whether the last port failure is worth a scan: a unit had identified
    // itself on the port, or its device is gone. Read from PortFailed.
    bool PortFailureOwesScan() const { return m_failureOwesScan; }
    // Every request given another attempt after a time-out or a refused reply,
    // in order, since the port was last opened or the record was last cleared.
    // The unit receives each such request again right behind the attempt that
    // failed; this tells those repeats from any other.
    const QList<QByteArray> &retriedRequests() const { return m_retried; }
    // Starts the record afresh, as a log of the unit's own is cleared: a retry
    // made before then must not excuse a repeat received after it.
    void clearRetriedRequests() { m_retried.clear(); }

    static bool IsObjectPacket(int type, const QByteArray &data);

    // ---- an interrupted firmware upload
    // An upload's requests are queued: until the "E" that ends it is
    // acknowledged, a give-up or a closed link leaves the unit half-programmed.
    void UploadStarted();
    // An upload was cut off (a request given up, the link closed, "E" never
    // answered), so the unit may hold part of an image. Until the "E" of a
    // complete upload is acknowledged or a unit identifies itself with "TD", the
    // link never ends programming mode by itself and sends nothing but the
    // requests of an upgrade. Kept for this run of the program only.
    bool UploadCutOff() const { return m_uploadCutOff; }
    // The escape bytes, an identification, "e", "A", "B" or "E".
    static bool IsUpgradeRequest(int type, const QByteArray &data);

signals:
    void Connected();
    void PacketSucceeded(Packet *p);
    void Disconnected();
    void Connecting();
    void CallConnect();
    // A request was given up after its last attempt; raised once Fail has done
    // everything else (the queue is empty, Spec::WaitR is clear, a link closed by
    // the give-up has raised Disconnected). Handlers that show anything defer it.
    void GaveUp(const Packet &p);
    // The link closed while changes to what the unit holds were waiting or
    // unanswered, or a layout batch was open: raised after Disconnected. Never
    // for a firmware upload cut off, which is remembered instead.
    void ChangesCutOff();
    // The link closed because its port failed (a read or write error, a
    // vanished adapter), not because anyone asked: raised after Disconnected.
    void PortFailed();
    // Connect found the port listed, and its device gone when it came to open
    // it: the adapter was unplugged in between.
    void PortMissing();

private:
    void closeLink();
    void noteUploadLost();
    // What the link does with a request it does not send to a half-programmed unit.
    void dropForCutOffUpload(const Packet &p);

    // Reads and drops the rest of a dropped head, or during Draining one owed
    // reply; false while it has not arrived whole.
    bool dropOwedReply();

    SerialPort *m_port = nullptr;
    int m_baud = 921600;
    int m_connectionCount = 0;
    QString m_portName;
    QString m_portPath;
    bool m_failureOwesScan = false;
    bool m_connecting = false;
    QList<QByteArray> m_retried;
    bool m_uploadUnderWay = false;
    bool m_uploadCutOff = false;
    OwedReplies m_owedReplies;
};
