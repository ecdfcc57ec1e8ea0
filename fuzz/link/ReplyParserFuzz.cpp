// Fuzz target for the link's reply parser: arbitrary reply bytes, delivered in
// arbitrary chunks, against every kind of request. The parser must neither crash
// nor read past a buffer, and the chunked delivery must be judged exactly as the
// whole one. Every input runs in three states of the link: identified and idle,
// port open but not yet identified, and identified with the busy flag set.
//
// Input layout: byte 0 picks the request, byte 1 seeds the chunk sizes, the rest
// are the bytes the unit sends.
#include "app/Clock.h"
#include "app/Spec.h"
#include "link/ReplyParser.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortMemory.h"

#include <cstdint>
#include <cstdlib>

namespace {
struct Request
{
    int type;
    const char *bytes;
};

constexpr Request kRequests[] = {
    {1, "e"}, {1, "E"}, {1, "A"}, {2, "sl"}, {2, "sr"}, {2, "wf\x05"}, {2, "sg"},
    {3, "VV"}, {3, "V"},
    {4, "re"}, {4, "rd"}, {4, "rm"}, {4, "rc"}, {4, "rp"}, {4, "rw"}, {4, "ri"}, {4, "rh"},
    {4, "ra"}, {4, "ru"}, {4, "rz"}, {4, "rg"}, {4, "rb"}, {4, "rx"}, {4, "rt"}, {4, "rl"},
    {4, "rf"}, {4, "ro"}, {4, "rq"}, {4, "RG"}, {4, ""}, {0, "VV"}, {5, "sl"},
};

struct LinkState
{
    bool identified;
    bool busy;
};

constexpr LinkState kStates[] = {{true, false}, {false, false}, {true, true}};

struct Outcome
{
    bool accepted = false;
    bool failed = false;
    bool pending = false;
    bool connected = false;
    bool busy = false;
    qsizetype queued = 0;
    QByteArray response;
    QByteArray header;
    bool operator==(const Outcome &o) const
    {
        return accepted == o.accepted && failed == o.failed && pending == o.pending
            && connected == o.connected && busy == o.busy && queued == o.queued
            && response == o.response && header == o.header;
    }
};

Outcome run(const Request &request, const QByteArray &reply, quint8 chunkSeed, bool whole, LinkState state)
{
    SuperSerial link;
    auto *port = new MemorySerialPort;
    link.setPort(port);
    port->open(QStringLiteral("fuzz"));
    link.isConnected = state.identified;
    Spec::WaitR = state.busy;
    Outcome outcome;
    QObject::connect(&link, &SuperSerial::PacketSucceeded, [&](Packet *p) {
        outcome.accepted = true;
        outcome.response = p->Response;
        outcome.header = p->Header;
    });
    link.AddPacket(request.type, QByteArray(request.bytes));
    link.SendNext();
    if (whole) {
        port->feed(reply);
    } else {
        quint32 state = chunkSeed * 2654435761u + 1;
        qsizetype at = 0;
        while (at < reply.size()) {
            state = state * 1103515245u + 12345u;
            const qsizetype size = 1 + qsizetype((state >> 16) % 7);
            port->feed(reply.mid(at, size));
            at += size;
        }
    }
    outcome.pending = link.CurrentPacket != nullptr;
    outcome.failed = !link.Packets.isEmpty() && link.Packets.first()->FailCount > 0;
    outcome.connected = link.isConnected;
    outcome.busy = Spec::WaitR;
    outcome.queued = link.Packets.size();
    Spec::WaitR = false;
    return outcome;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const bool clockFixed = [] {
        Clock::SetSource([] { return qint64(1000); });
        return true;
    }();
    (void)clockFixed;
    const Request &request = kRequests[data[0] % (sizeof kRequests / sizeof kRequests[0])];
    // A copy that holds exactly the bytes, so the sanitizer sees any read past them.
    QByteArray reply(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    // The pure verdict on every prefix never contradicts the verdict on the whole.
    const ReplyParser::Verdict full = ReplyParser::Judge(request.type, QByteArray(request.bytes), reply);
    for (qsizetype cut = 0; cut <= reply.size(); ++cut) {
        const ReplyParser::Verdict part = ReplyParser::Judge(request.type, QByteArray(request.bytes), reply.left(cut));
        if (part.kind != ReplyParser::Verdict::Incomplete
            && (part.kind != full.kind || part.length != full.length || part.response != full.response))
            std::abort();
        if (part.kind == ReplyParser::Verdict::Accepted && part.length > cut)
            std::abort();
    }

    for (const LinkState &state : kStates) {
        const Outcome whole = run(request, reply, data[1], true, state);
        const Outcome chunked = run(request, reply, data[1], false, state);
        if (!(whole == chunked))
            std::abort();
        // Before identification only an identification request goes out; every
        // other one is dropped unanswered.
        if (!state.identified && request.type != 3 && (whole.accepted || whole.pending))
            std::abort();
    }
    return 0;
}
