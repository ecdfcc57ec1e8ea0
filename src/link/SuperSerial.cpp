#include "link/SuperSerial.h"

#include "app/Clock.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "link/ReplyParser.h"
#include "link/UnitChanges.h"
#include "platform/SerialPortList.h"
#include "platform/SerialPortQt.h"

#include <QFileInfo>

namespace {
// Ticks the link waits after CallConnect before it opens a port, so a freshly
// plugged adapter has settled.
constexpr qint64 kConnectSettleTicks = 20;

struct ObjectKind
{
    const char *code;
    int packetLength; // code + record + "O"
};
constexpr ObjectKind kObjectKinds[] = {
    {"wg", 27}, {"wt", 25}, {"wb", 21}, {"wl", 12}, {"wx", 21},
};

bool isBracket(const Packet &p)
{
    return p.Type == AckO && (Protocol::Equals(p.Final, "sl") || Protocol::Equals(p.Final, "sr"));
}
} // namespace

SuperSerial::SuperSerial(QObject *parent)
    : QObject(parent)
{
}

SuperSerial::~SuperSerial()
{
    if (m_port)
        m_port->disconnect(this);
}

void SuperSerial::setPort(SerialPort *port)
{
    if (m_port == port)
        return;
    if (m_port) {
        m_port->disconnect(this);
        m_port->close();
        m_port->deleteLater();
    }
    m_port = port;
    if (!m_port)
        return;
    m_port->setParent(this);
    m_port->setBaudRate(m_baud);
    connect(m_port, &SerialPort::dataAvailable, this, &SuperSerial::Event_DataAvailable);
    connect(m_port, &SerialPort::errorOccurred, this, &SuperSerial::Event_Error);
}

SerialPort *SuperSerial::port()
{
    if (!m_port)
        setPort(new QtSerialPort);
    return m_port;
}

void SuperSerial::setBaudRate(int baud)
{
    m_baud = baud;
    if (m_port)
        m_port->setBaudRate(baud);
}

bool SuperSerial::PortOpen() const
{
    return m_port && m_port->isOpen();
}

bool SuperSerial::IsObjectPacket(int type, const QByteArray &data)
{
    if (type != AckO)
        return false;
    for (const ObjectKind &kind : kObjectKinds) {
        if (data.size() == kind.packetLength && Protocol::StartsWith(data, kind.code))
            return true;
    }
    return false;
}

bool SuperSerial::IsUpgradeRequest(int type, const QByteArray &data)
{
    if (type == Identify)
        return true;
    if (type == AckO)
        return data == QByteArray("\x1B\x1B", 2);
    if (type != AckCR || data.isEmpty())
        return false;
    const char letter = Protocol::Lower(data.at(0));
    return letter == 'e' || letter == 'a' || letter == 'b';
}

void SuperSerial::UploadStarted()
{
    m_uploadUnderWay = true;
}

void SuperSerial::noteUploadLost()
{
    if (!m_uploadUnderWay)
        return;
    m_uploadUnderWay = false;
    m_uploadCutOff = true;
}

void SuperSerial::dropForCutOffUpload(const Packet &p)
{
    // The closing bracket of a batch that never goes out still ends its busy state.
    if (p.Type == AckO && Protocol::Equals(p.Final, "sr"))
        Spec::WaitR = false;
}

void SuperSerial::AddPacket(int type, const QByteArray &data)
{
    // A unit holding part of an image takes nothing but the upgrade's requests.
    if (m_uploadCutOff && !IsUpgradeRequest(type, data)) {
        dropForCutOffUpload(Packet(type, data));
        return;
    }
    auto packet = std::make_shared<Packet>(type, data);
    if (IsObjectPacket(type, data)) {
        // A newer state of the same object replaces the waiting one in place, so
        // the unit never receives an older state after a newer one and no
        // packet crosses a transfer bracket.
        for (qsizetype i = Packets.size() - 1; i >= 0; --i) {
            const Packet &waiting = *Packets.at(i);
            if (isBracket(waiting))
                break;
            if (waiting.Type == AckO && waiting.Final.size() == data.size()
                && Protocol::StartsWith(waiting.Final, data.left(2).constData())
                && waiting.Final.at(2) == data.at(2)) {
                Packets[i] = packet;
                return;
            }
        }
    }
    Packets.append(packet);
}

void SuperSerial::AddPacketAtHead(int type, const QByteArray &data)
{
    if (m_uploadCutOff && !IsUpgradeRequest(type, data)) {
        dropForCutOffUpload(Packet(type, data));
        return;
    }
    Packets.prepend(std::make_shared<Packet>(type, data));
}

int SuperSerial::FailTime() const
{
    return CurrentPacket ? FailTimeOf(*CurrentPacket) : 0;
}

int SuperSerial::FailTimeOf(const Packet &p)
{
    if (p.Type == AckCR)
        return Protocol::Equals(p.Final, "e") ? 200 : 60;
    // The unit acknowledges an object write at once; anything slower is a loss.
    if (Protocol::StartsWith(p.Final, "wg") || Protocol::StartsWith(p.Final, "wb")
        || Protocol::StartsWith(p.Final, "wl") || Protocol::StartsWith(p.Final, "wt"))
        return 6;
    // Saving the layout and the settings writes the unit's flash memory.
    if (Protocol::StartsWith(p.Final, "sg") || Protocol::StartsWith(p.Final, "ss"))
        return 500;
    return 40;
}

void SuperSerial::SendNext()
{
    // A request whose reply was accepted is not timed out while its handler runs.
    if (CurrentPacket && !CurrentPacket->Returned
        && FailTime() < Clock::Ticks() - CurrentPacket->Sent)
        Fail();
    if (m_owedReplies.draining()) {
        // The line fell silent with replies still owed: they were lost. It never
        // ends in the middle of a burst of owed replies.
        if (!m_owedReplies.windowOver(Clock::Ticks()))
            return;
        if (m_port && m_port->isOpen())
            m_port->readAll();  // only the owed replies can be arriving: nothing else was written
        m_owedReplies.clear();
    }
    if (CurrentPacket || Packets.isEmpty())
        return;
    while (m_uploadCutOff && !Packets.isEmpty()
           && !IsUpgradeRequest(Packets.first()->Type, Packets.first()->Final))
        dropForCutOffUpload(*Packets.takeFirst());
    if (Packets.isEmpty())
        return;
    if (!isConnected && Packets.first()->Type != Identify) {
        // Nothing but an identification goes to a unit that has not answered one;
        // an upload dropped here never reached the unit.
        Packets.clear();
        m_uploadUnderWay = false;
        return;
    }
    PacketPtr next = Packets.takeFirst();
    CurrentPacket = next;
    next->Sent = Clock::Ticks();
    LastWrite = next->Sent;
    m_owedReplies.noteWriting(next, FailTimeOf(*next), next->Sent);
    if (m_port && m_port->isOpen())
        m_port->write(next->Final);
}

bool SuperSerial::dropOwedReply()
{
    const OwedReplies::Drop drop = m_owedReplies.drop(m_port->lookAhead());
    if (drop.kind == OwedReplies::Drop::Wait)
        return false;
    if (drop.kind == OwedReplies::Drop::Take)
        m_port->read(drop.length);
    else
        m_port->readAll();  // a reply that does not fit goes with whatever waits
    return true;
}

void SuperSerial::Fail()
{
    const PacketPtr p = CurrentPacket;
    if (!p)
        return;
    p->Sent = 0;
    ++p->FailCount;
    bool gaveUp = false;
    if (p->FailCount <= FailLimit) {
        Packets.prepend(p);
        m_retried.append(p->Final);
    } else {
        gaveUp = true;
        // The unit is left with part of an image, or in its loader.
        noteUploadLost();
        // Without an identification or a back-light answer there is no unit.
        if (p->Type == Identify || (p->Type == AckO && Protocol::StartsWith(p->Final, "wf")))
            Disconnect();
        Packets.clear();
        // A batch whose requests were dropped never gets its "sr" answered.
        Spec::WaitR = false;
    }
    if (m_port && m_port->isOpen())
        m_owedReplies.countDropped(m_port->readAll());
    CurrentPacket.reset();
    if (gaveUp)
        emit GaveUp(*p);
}

void SuperSerial::Connect()
{
    // Re-entered during its own wait (a second click, the port watcher): nothing.
    // A port still open while Opened is held False (the firmware question) is a
    // connection too, and is not replaced.
    if (Opened || PortOpen() || m_connecting || Waits::ShuttingDown())
        return;
    emit CallConnect();
    if (Spec::DataPort.isEmpty())
        return;
    const auto entry = SerialPorts::Find(Spec::DataPort);
    if (!entry)
        return;
    m_connecting = true;
    const qint64 start = Clock::Ticks();
    const bool waited = Waits::WaitUntil([start] { return Clock::Ticks() > start + kConnectSettleTicks; });
    m_connecting = false;
    if (!waited || Opened)
        return;
    Packets.clear();
    SerialPort *serial = port();
    serial->setBaudRate(m_baud);
    if (!serial->open(entry->path)) {
        // Listed when Connect began, gone by the open: unplugged meanwhile. A
        // port that is there and refuses (no permission, held elsewhere) is not.
        if (!QFileInfo::exists(entry->path))
            emit PortMissing();
        return;
    }
    Opened = true;
    ++m_connectionCount;
    m_retried.clear();
    m_owedReplies.clear();
    m_portName = entry->name;
    m_portPath = entry->path;
    emit Connecting();
}

void SuperSerial::Disconnect()
{
    if (!Opened)
        return;
    closeLink();
}

void SuperSerial::closeLink()
{
    // Judged before the queue goes: what was on its way may never have reached
    // the unit, or never been stored by it.
    const bool changesCut = !m_uploadUnderWay && !m_uploadCutOff
                            && (Spec::WaitR || UnitChanges::AnyPending(CurrentPacket, Packets));
    // Unplugged or disconnected before the upload's "E" was answered.
    noteUploadLost();
    Spec::WaitR = false;
    if (m_port)
        m_port->close();
    Opened = false;
    isConnected = false;
    Packets.clear();
    CurrentPacket.reset();
    m_owedReplies.clear();
    emit Disconnected();
    if (changesCut)
        emit ChangesCutOff();
}

void SuperSerial::Event_Error()
{
    if (!m_port || !SerialPort::isGoneCode(m_port->lastError()))
        return;
    // The port is unusable (a vanished adapter keeps reporting read errors until
    // it is closed): close it now, also while the firmware question holds Opened
    // False, so the answer finds the link closed.
    if (Opened || m_port->isOpen()) {
        // A unit was on this port, or the port itself is gone: worth looking for
        // again. An adapter with no unit that errors while it is still there
        // would only fail again.
        m_failureOwesScan = isConnected || !QFileInfo::exists(m_portPath);
        closeLink();
        emit PortFailed();
    }
}

void SuperSerial::Poll()
{
    if (m_port)
        m_port->poll();
}

void SuperSerial::Event_DataAvailable()
{
    if (Processing || !m_port)
        return;
    Waits::ParserScope parserOnStack;
    Processing = true;
    m_owedReplies.noteWaiting(m_port->bytesWaiting(), Clock::Ticks());
    // Judges every complete reply that waits and returns; never pumps events.
    while (m_port->isOpen() && m_port->bytesWaiting() > 0) {
        if (m_owedReplies.claimsInput(CurrentPacket != nullptr)) {
            if (!dropOwedReply())
                break;  // the rest of an owed reply is still on its way
            continue;
        }
        const PacketPtr p = ThePacket();
        if (!p || p->Returned) {
            m_port->readAll();  // nothing awaits these bytes
            break;
        }
        if (p->Type == AckO && Protocol::Equals(p->Final, "sr") && Spec::WaitR)
            Spec::WaitR = false;  // any answer to the closing bracket ends the busy state
        const ReplyParser::Verdict verdict = ReplyParser::Judge(p->Type, p->Final, m_port->lookAhead());
        if (verdict.kind == ReplyParser::Verdict::Incomplete)
            break;  // collect until the rest arrives or the request times out
        if (verdict.kind == ReplyParser::Verdict::Rejected) {
            Fail();
            continue;
        }
        m_port->read(verdict.length);
        m_owedReplies.accepted(p, Clock::Ticks());
        p->Response = verdict.response;
        if (p->Type == ReadBack)
            p->Header = verdict.header;
        p->Returned = true;
        if (p->Type == Identify) {
            if (verdict.programmingMode) {
                PMode = true;
                // A unit this program left with part of an image is never sent
                // "E": that would make the partial image its firmware.
                if (!isConnected && !m_uploadCutOff) {
                    // Bring the unit out of programming mode and ask again.
                    AddPacket(AckCR, QByteArrayLiteral("E"));
                    AddPacket(Identify, QByteArrayLiteral("VV"));
                }
            } else {
                Spec::Revision = verdict.revision;
                PMode = false;
                // A unit in normal mode holds no partial image: either no "E"
                // reached it, or it committed a complete one.
                m_uploadCutOff = false;
            }
            isConnected = true;
            emit Connected();
        } else if (p->Type == AckCR && p->Final == "E" && m_uploadUnderWay) {
            // The unit committed the complete image. (Exact: "e" opens an upload.)
            m_uploadUnderWay = false;
            m_uploadCutOff = false;
        }
        if (m_port->isOpen() && !m_owedReplies.draining())
            m_port->readAll();  // whatever follows the reply
        if (CurrentPacket == p)  // a Connected handler may have closed the link
            emit PacketSucceeded(p.get());
        if (CurrentPacket == p)
            CurrentPacket.reset();
    }
    if (m_port->isOpen())
        m_owedReplies.noteWaiting(m_port->bytesWaiting(), Clock::Ticks());
    Processing = false;
}
