#pragma once
#include <QByteArray>
#include <QList>

#include <memory>

class Packet;
class SuperSerial;

// The requests of a firmware upgrade, byte for byte.
namespace FirmwareRequests {
QByteArray EnterProgramming();            // two ESC bytes, answered "O"
QByteArray IdentifyInProgramming();       // "V", answered "22" by a unit in programming mode
QByteArray OpenUpload();                  // "e"
QByteArray Address(int block);            // "A" + two-byte number of 128 x block
QByteArray Data(const QByteArray &block); // "B" + two-byte length + "F" + the block's bytes
QByteArray LeaveProgramming();            // "E"
// The upload of an image in sending order: "e", then "A" and "B" for every block.
QList<QByteArray> Upload(const QByteArray &image);
} // namespace FirmwareRequests

// One firmware upload on the link: queues its requests and counts their
// acknowledgements. The upload is over when all 2B + 1 of its own requests are
// acknowledged; requests that other parts of the program queue meanwhile are
// not counted, so they can neither end the upload early nor keep it from ending.
class FirmwareUpload
{
public:
    enum class Ack {
        NotOurs,   // not the next request of this upload (or no upload under way)
        Progress,  // one of the first 2B: the progress bar moves on
        Finished,  // the last request of the upload
    };

    // Queues the whole upload of `image` at the tail of the link's queue and
    // starts counting. The image has been checked (1 to 131072 bytes).
    void Queue(SuperSerial &link, const QByteArray &image);
    // Judges an acknowledged request.
    Ack Acknowledged(const Packet *p);
    // Forgets the upload (given up or link closed).
    void Abandon();

    bool Active() const { return !m_requests.isEmpty(); }
    int Blocks() const { return m_blocks; }
    // Progress bar maximum: 2B.
    int Maximum() const { return 2 * m_blocks; }
    int Acknowledgements() const { return m_acknowledged; }

    // A unit has identified itself on the open link and no identification is
    // waiting or awaiting its reply: an upgrade may start.
    static bool UnitReady(const SuperSerial &link);
    // An identification is queued, or written and not yet answered.
    static bool IdentificationPending(const SuperSerial &link);

private:
    // The upload's own requests in sending order. The link owns them; a request
    // the link dropped no longer matches anything.
    QList<std::weak_ptr<Packet>> m_requests;
    int m_acknowledged = 0;
    int m_blocks = 0;
};
