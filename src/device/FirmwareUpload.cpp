#include "device/FirmwareUpload.h"

#include "app/Spec.h"
#include "device/FirmwareImage.h"
#include "link/SuperSerial.h"

namespace FirmwareRequests {

QByteArray EnterProgramming()
{
    return QByteArray("\x1B\x1B", 2);
}

QByteArray IdentifyInProgramming()
{
    return QByteArrayLiteral("V");
}

QByteArray OpenUpload()
{
    return QByteArrayLiteral("e");
}

QByteArray Address(int block)
{
    // The loader counts addresses in two-byte words: half the byte offset.
    return QByteArrayLiteral("A") + Spec::Dec2Hex(block * FirmwareImage::BlockSize / 2);
}

QByteArray Data(const QByteArray &block)
{
    return QByteArrayLiteral("B") + Spec::Dec2Hex(int(block.size())) + QByteArrayLiteral("F") + block;
}

QByteArray LeaveProgramming()
{
    return QByteArrayLiteral("E");
}

QList<QByteArray> Upload(const QByteArray &image)
{
    const int blocks = FirmwareImage::BlockCount(image.size());
    QList<QByteArray> out;
    out.reserve(1 + 2 * blocks);
    out.append(OpenUpload());
    for (int k = 0; k < blocks; ++k) {
        out.append(Address(k));
        out.append(Data(FirmwareImage::Block(image, k)));
    }
    return out;
}

} // namespace FirmwareRequests

void FirmwareUpload::Queue(SuperSerial &link, const QByteArray &image)
{
    Abandon();
    m_blocks = FirmwareImage::BlockCount(image.size());
    const QList<QByteArray> requests = FirmwareRequests::Upload(image);
    m_requests.reserve(requests.size());
    for (const QByteArray &data : requests) {
        link.AddPacket(AckCR, data);
        // Carriage-return requests are always appended, never merged.
        m_requests.append(link.Packets.last());
    }
}

FirmwareUpload::Ack FirmwareUpload::Acknowledged(const Packet *p)
{
    // The link sends in queue order, so the next acknowledgement of ours must be
    // for the next request of ours.
    if (!p || m_acknowledged >= m_requests.size())
        return Ack::NotOurs;
    const std::shared_ptr<Packet> expected = m_requests.at(m_acknowledged).lock();
    if (!expected || expected.get() != p)
        return Ack::NotOurs;
    ++m_acknowledged;
    if (m_acknowledged < m_requests.size())
        return Ack::Progress;
    Abandon();
    return Ack::Finished;
}

void FirmwareUpload::Abandon()
{
    m_requests.clear();
    m_acknowledged = 0;
    m_blocks = 0;
}

bool FirmwareUpload::IdentificationPending(const SuperSerial &link)
{
    // While its reply is being handled the answered identification is still the
    // link's current request; it no longer counts as pending.
    if (link.CurrentPacket && link.CurrentPacket->Type == Identify && !link.CurrentPacket->Returned)
        return true;
    for (const PacketPtr &p : link.Packets) {
        if (p->Type == Identify)
            return true;
    }
    return false;
}

bool FirmwareUpload::UnitReady(const SuperSerial &link)
{
    return link.Opened && link.isConnected && !IdentificationPending(link);
}
