#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <memory>

// How a request's reply is recognised and how long it may take.
enum PacketType : int {
    AckCR = 1,     // one carriage return
    AckO = 2,      // one "O"
    Identify = 3,  // "TD" + revision byte, or "22" in programming mode
    ReadBack = 4,  // the read letter and a payload whose length the letter fixes
};

// One request to the unit. Made only by SuperSerial::AddPacket.
class Packet
{
public:
    Packet(int type, const QByteArray &data);

    QByteArray Final;       // written to the port exactly as it is
    QByteArray Response;    // the accepted reply's payload
    qint64 Sent = 0;        // tick of the latest write; 0 before it and after a failure
    bool Returned = false;  // the whole expected reply has been read
    int Type = 0;           // PacketType
    int FailCount = 0;      // failures so far, including the preset
    QByteArray Header;      // the reply's letter, read-backs only
};

using PacketPtr = std::shared_ptr<Packet>;

// Comparisons of protocol bytes ignore the case of ASCII letters.
namespace Protocol {
bool StartsWith(const QByteArray &bytes, const char *prefix);
bool Equals(const QByteArray &bytes, const char *text);
char Lower(char c);
}
